/*
 * Sorts the raw bytes of a request into wait, refuse or serve before the server gets them.
 * classify_head looks at what has arrived; once its answer is no longer kIncomplete, the same
 * bytes and that state go to judge_head, which returns either a refusal status with its reason or
 * a rebuilt head in served_head. refusal_reply turns a status and reason into a full reply. No
 * state is kept between calls, so classify_head reads from the first byte each time.
 */
#include "request_head.h"

#include <algorithm>
#include <cctype>

namespace orvane {
namespace {

bool is_control(char c) {
  // Without the cast, a signed char would make bytes from 0x80 up negative, and they would count
  // as control characters.
  const auto u = static_cast<unsigned char>(c);
  return (u < 0x20 && c != '\r' && c != '\n' && c != '\t') || u == 0x7f;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// RFC 9110 token characters (field names, methods).
bool is_tchar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool all_digits(std::string_view s) {
  // The empty check matters because all_of is true for an empty range: "Content-Length:" with no
  // value must not pass as a number.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a Host value names this machine's loopback, with or without our port.
bool is_own_host(std::string_view host, int port) {
  std::string h = lower(host);
  const std::size_t colon = h.rfind(':');
  // A "]" after the last colon means the colon belongs to the IPv6 address. "[::1]" therefore has
  // no port, while "[::1]:8080" splits into "[::1]" and "8080".
  if (colon != std::string::npos && h.find(']', colon) == std::string::npos) {
    const std::string p = h.substr(colon + 1);
    // The digit and length checks come first so that stoi neither throws nor overflows: five
    // digits give at most 99999. An empty port, as in "localhost:", is refused.
    if (!all_digits(p) || p.size() > 5 || std::stoi(p) != port) return false;
    h.resize(colon);
  }
  return h == "127.0.0.1" || h == "localhost" || h == "[::1]";
}

HeadVerdict refuse(int status, std::string reason) {
  // Starts from a fresh verdict, so a refusal carries no head length, target or flags read before
  // the fault was found.
  HeadVerdict v;
  v.status = status;
  v.reason = std::move(reason);
  return v;
}

constexpr std::string_view kMethods[] = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};

}  // namespace

HeadState classify_head(std::string_view bytes) {
  const std::size_t nl = bytes.find('\n');
  const std::string_view line = nl == std::string_view::npos ? bytes : bytes.substr(0, nl + 1);
  // Runs even before the line feed has arrived, so a bad byte is answered at once instead of being
  // waited on.
  for (char c : line)
    if (is_control(c)) return HeadState::kMalformed;
  if (line.size() > kMaxRequestLineBytes) return HeadState::kMalformed;
  if (nl == std::string_view::npos) return HeadState::kIncomplete;
  if (!ends_with(line, " HTTP/1.1\r\n") && !ends_with(line, " HTTP/1.0\r\n")) return HeadState::kMalformed;
  // The blank line may follow the request line at once ("...\r\n\r\n").
  const std::size_t end = bytes.find("\r\n\r\n", nl - 1);
  // A blank line that ends beyond kMaxHeadBytes does not count. The buffer is then over the limit
  // too, so the next line gives kMalformed.
  if (end != std::string_view::npos && end + 4 <= kMaxHeadBytes) return HeadState::kComplete;
  return bytes.size() >= kMaxHeadBytes ? HeadState::kMalformed : HeadState::kIncomplete;
}

HeadVerdict judge_head(std::string_view bytes, HeadState state, int port, std::size_t max_body_bytes,
                       std::span<const BodyRoute> body_routes) {
  if (state != HeadState::kComplete) {
    const std::size_t nl = bytes.find('\n');
    const std::size_t line = nl == std::string_view::npos ? bytes.size() : nl + 1;
    if (line > kMaxRequestLineBytes) return refuse(414, "request line too long");
    return refuse(400, "malformed request");
  }
  const std::size_t line_end = bytes.find("\r\n");
  // Adding 4 relies on kComplete: the blank line is known to be there, so find cannot return npos.
  // Searching from line_end lets a request without headers match at once.
  const std::size_t head_end = bytes.find("\r\n\r\n", line_end) + 4;
  const std::string_view request_line = bytes.substr(0, line_end);

  HeadVerdict v;
  v.head_bytes = head_end;
  const std::size_t sp1 = request_line.find(' ');
  const std::size_t sp2 = request_line.rfind(' ');
  // For "GET /moon HTTP/1.1" the spaces are at 3 and 9, which leaves a five-character target. "GET
  // HTTP/1.1" has one space, so sp1 equals sp2 and it is refused.
  if (sp1 == std::string_view::npos || sp2 <= sp1) return refuse(400, "malformed request line");
  const std::string_view method = request_line.substr(0, sp1);
  const std::string_view target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
  if (std::find(std::begin(kMethods), std::end(kMethods), method) == std::end(kMethods))
    return refuse(400, "unknown method");
  if (target.empty() || target.front() != '/' || target.find_first_of(" \t") != std::string_view::npos)
    return refuse(400, "malformed request target");
  v.http10 = request_line.substr(sp2 + 1) == "HTTP/1.0";
  v.target = std::string(target);
  const std::string_view path = target.substr(0, target.find('?'));
  for (const BodyRoute& r : body_routes) {
    if (r.method == method && r.path == path) {
      v.keeps_body = true;
      // From here the limit is the route's own, and the Content-Length check below uses it.
      max_body_bytes = r.max_bytes;
    }
  }

  int hosts = 0, lengths = 0;
  bool own_host = false, transfer_coded = false, chunked = false;
  std::string served(request_line);
  served += "\r\n";
  std::size_t pos = line_end + 2;
  // head_end - 2 is where the blank line starts, so the loop stops before it and does not run at
  // all when there are no headers.
  while (pos < head_end - 2) {
    const std::size_t eol = bytes.find("\r\n", pos);
    const std::string_view line = bytes.substr(pos, eol - pos);
    pos = eol + 2;
    if (line.size() > kMaxHeaderLineBytes) return refuse(400, "header line too long");
    // The line was cut at the first CR LF, so a CR or LF still in it stands alone. Another reader
    // might take it as a line end and see different headers.
    if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos)
      return refuse(400, "bare line break in a header");
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return refuse(400, "malformed header line");
    const std::string_view raw_name = line.substr(0, colon);
    // This also refuses a blank before the colon and a folded line that contains a colon, since a
    // space or tab is not a token character.
    if (!std::all_of(raw_name.begin(), raw_name.end(), is_tchar)) return refuse(400, "malformed header name");
    for (char c : line)
      if (is_control(c)) return refuse(400, "control character in a header");
    const std::string name = lower(raw_name);
    const std::string_view value = trim_ows(line.substr(colon + 1));
    if (name == "host") {
      ++hosts;
      own_host = is_own_host(value, port);
    } else if (name == "content-length") {
      ++lengths;
      if (!all_digits(value)) return refuse(400, "bad Content-Length");
      // At most nine digits reach stoul, so it cannot overflow. The length counts leading zeros:
      // "0000000005" is refused with 413.
      if (value.size() > 9 || std::stoul(std::string(value)) > max_body_bytes)
        return refuse(413, "request body too large");
      v.body_bytes = std::stoul(std::string(value));
      // The real length stays in body_bytes while the server is told 0, so it does not wait for a
      // body it will not be handed.
      if (v.body_bytes > 0 && !v.keeps_body) {
        served += "Content-Length: 0\r\n";
        continue;
      }
    } else if (name == "transfer-encoding") {
      transfer_coded = true;
      chunked = lower(value) == "chunked";
      continue;
    } else if (name == "expect") {
      v.expects_continue = v.keeps_body && lower(value) == "100-continue";
      continue;
    } else if (name == "range" || name == "if-range") {
      continue;
    }
    served += line;
    served += "\r\n";
  }
  // Counts are judged after the loop because a repeat or a conflict may come in any later header.
  // Two equal lengths are refused as well.
  if (lengths > 1) return refuse(400, "repeated Content-Length");
  if (transfer_coded && lengths > 0) return refuse(400, "Content-Length with Transfer-Encoding");
  if (transfer_coded) return chunked ? refuse(411, "a request body needs Content-Length") : refuse(400, "unknown transfer coding");
  // A route that takes a body must be told its length first: without it the
  // body's end is unknown, and whatever followed the head would be read as the
  // body or, arriving later, as the next request.
  if (v.keeps_body && lengths == 0) return refuse(411, "a request body needs Content-Length");
  if (hosts > 1 || (hosts == 0 && !v.http10)) return refuse(400, "one Host header needed");
  if (hosts == 1 && !own_host) return refuse(421, "this service answers to 127.0.0.1, localhost or [::1] only");
  // An interim reply is pointless without a body to wait for.
  if (v.body_bytes == 0 || v.http10) v.expects_continue = false;
  // A request without a length has no body (RFC 9112): the server is told so,
  // rather than reading what follows (the next request) as a POST's body.
  if (lengths == 0) served += "Content-Length: 0\r\n";
  served += "\r\n";
  v.served_head = std::move(served);
  return v;
}

std::string refusal_reply(int status, std::string_view reason) {
  // Any status without a case below, 400 included, is sent with this phrase.
  const char* phrase = "Bad Request";
  switch (status) {
    case 411: phrase = "Length Required"; break;
    case 413: phrase = "Payload Too Large"; break;
    case 414: phrase = "URI Too Long"; break;
    case 421: phrase = "Misdirected Request"; break;
    case 503: phrase = "Service Unavailable"; break;
    default: break;
  }
  // The line feed is added before the length is taken: "unknown method" has 14 characters and is
  // sent with Content-Length 15.
  const std::string body = std::string(reason) + "\n";
  return "HTTP/1.1 " + std::to_string(status) + " " + phrase +
         "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body;
}

}  // namespace orvane
