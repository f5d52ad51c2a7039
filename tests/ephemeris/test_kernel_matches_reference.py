"""The kernel the build writes must describe and evaluate like the reference DE405 kernel.

usage: test_kernel_matches_reference.py KERNEL REFERENCE
Exits 77 (skipped) when the reference kernel is not on this machine.
"""

import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spk_eval import Kernel  # noqa: E402

SKIP = 77
POSITION_TOLERANCE_KM = 1e-6      # 1 mm
VELOCITY_TOLERANCE_KM_S = 1e-9    # 1 micrometre per second
RANDOM_EPOCHS = 4000


def epochs_for(segment, rng):
    """Random epochs over the whole span, one random epoch inside every record (so a single bad
    record cannot hide), every 97th record boundary and the span ends."""
    random = rng.uniform(segment.start, segment.end, RANDOM_EPOCHS)
    each_record = segment.init + segment.intlen * (np.arange(segment.n) + rng.uniform(0, 1, segment.n))
    boundaries = segment.init + segment.intlen * np.arange(0, segment.n + 1, 97)
    edges = np.array([segment.start, segment.end, np.nextafter(segment.end, segment.start)])
    return np.concatenate([random, each_record, boundaries[boundaries <= segment.end], edges])


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    built_path, ref_path = argv[1], argv[2]
    if not os.path.exists(ref_path):
        print(f"reference kernel {ref_path} not present; skipping")
        return SKIP
    if not os.path.exists(built_path):
        print(f"FAIL: {built_path} was not built (target de405_kernel)")
        return 1
    built, ref = Kernel(built_path), Kernel(ref_path)
    failures = []

    if (built.nd, built.ni, built.order) != (ref.nd, ref.ni, ref.order):
        failures.append(f"file record differs: ND/NI/order {built.nd, built.ni, built.order} "
                        f"vs {ref.nd, ref.ni, ref.order}")
    built_summaries = [s.summary() for s in built.segments]
    ref_summaries = [s.summary() for s in ref.segments]
    if built_summaries != ref_summaries:
        failures.append("segment summaries differ (target, center, frame, type, span, INIT, INTLEN, RSIZE, N):")
        for b, r in zip(built_summaries, ref_summaries):
            if b != r:
                failures.append(f"  built {b}\n  ref   {r}")
        if len(built_summaries) != len(ref_summaries):
            failures.append(f"  {len(built_summaries)} segments built, {len(ref_summaries)} in reference")
    if [s.name for s in built.segments] != [s.name for s in ref.segments]:
        failures.append("segment names differ")

    rng = np.random.default_rng(20261217)
    worst_pos, worst_vel = 0.0, 0.0
    for ref_segment in ref.segments:
        pair = (ref_segment.target, ref_segment.center)
        try:
            built_segment = built.segment(*pair)
        except KeyError:
            failures.append(f"segment {pair[0]} wrt {pair[1]} missing from the built kernel")
            continue
        t = epochs_for(ref_segment, rng)
        p_built, v_built = built_segment.state(t)
        p_ref, v_ref = ref_segment.state(t)
        dpos = np.linalg.norm(p_built - p_ref, axis=1)
        dvel = np.linalg.norm(v_built - v_ref, axis=1)
        worst_pos, worst_vel = max(worst_pos, dpos.max()), max(worst_vel, dvel.max())
        print(f"segment {pair[0]:>3} wrt {pair[1]}: {len(t)} epochs, max |dr| = {dpos.max():.3e} km, "
              f"max |dv| = {dvel.max():.3e} km/s")
        if dpos.max() > POSITION_TOLERANCE_KM:
            k = int(dpos.argmax())
            failures.append(f"segment {pair[0]} wrt {pair[1]}: position off by {dpos[k]:.3e} km "
                            f"at {t[k]:.3f} s past J2000")
        if dvel.max() > VELOCITY_TOLERANCE_KM_S:
            k = int(dvel.argmax())
            failures.append(f"segment {pair[0]} wrt {pair[1]}: velocity off by {dvel[k]:.3e} km/s "
                            f"at {t[k]:.3f} s past J2000")

    print(f"largest difference: {worst_pos:.3e} km, {worst_vel:.3e} km/s")
    if failures:
        print("FAIL:\n" + "\n".join(failures))
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
