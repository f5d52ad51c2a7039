#!/usr/bin/python3
# Writes locator_cases.tsv: the locators the program's boxes take
# (isStationLocator) and those the services take, one table for both suites,
# with the centre the services must read for each locator they take.
#     python3 make_locator_cases.py > locator_cases.tsv
# Columns: the text, 1/0 the program's boxes take it, 1/0 the services take
# it, and for a taken one the centre's latitude and longitude (maidenhead.py).
# Even lengths 4 to 10 have one verdict for both; an odd length the boxes
# refuse (half a pair typed) while the services read its whole pairs.
from maidenhead import centre

CASES = [
    # whole locators of 4, 6, 8 and 10 characters, either case
    ("JO22", 1, 1), ("jo22", 1, 1), ("RR99", 1, 1), ("AA00", 1, 1), ("JO22DI", 1, 1), ("jo22di", 1, 1),
    ("RR99XX", 1, 1), ("AA00AA", 1, 1), ("JO22DI45", 1, 1), ("KP20le09", 1, 1), ("JO22DI45XW", 1, 1),
    ("jo22di45xw", 1, 1), ("AR09AX09AX", 1, 1), ("RA90XA90XA", 1, 1),
    # refused by both: a field past R, a subsquare or 24th past X, a digit
    # place with a letter and the other way round, punctuation, letters
    # outside ASCII that fold to Latin ones (Kelvin sign, long s)
    ("JO2", 0, 0), ("SO22", 0, 0), ("JS22", 0, 0), ("JO2A", 0, 0), ("J022", 0, 0), ("JO22DY", 0, 0),
    ("JO22YI", 0, 0), ("JO22D1", 0, 0), ("JO22DI4X", 0, 0), ("JO22DIX5", 0, 0), ("JO22DI45YA", 0, 0),
    ("JO22DI45AY", 0, 0), ("JO22DI45A5", 0, 0), ("JO22DI!!", 0, 0), ("JO22D!", 0, 0), ("JO 22", 0, 0),
    ("\u212aO22", 0, 0), ("JO22\u017fI", 0, 0), ("JO22DI45X\u212a", 0, 0), ("J\u00d622", 0, 0),
    ("JO\uff122", 0, 0),
    # odd lengths: the boxes refuse, the services read the whole pairs and
    # refuse a 7th or 9th character not of its place
    ("JO22D", 0, 1), ("JO22DI4", 0, 1), ("JO22DI45X", 0, 1), ("JO22DI45XWA", 0, 1),
    ("JO22DIX", 0, 0), ("JO22DI45Y", 0, 0),
]

print("text\tbox\tservices\tlat_deg\tlon_deg")
for text, box, services in CASES:
    lat, lon = centre(text) if services else ("", "")
    print(f"{text}\t{box}\t{services}\t{lat if lat == '' else f'{lat:.12f}'}\t{lon if lon == '' else f'{lon:.12f}'}")
