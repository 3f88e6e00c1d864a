#pragma once
// The binary serialization stream ([MS-NRBF]) whose root object is one string: the outer form of
// an enciphered save file. Only this one shape is written or accepted.
#include <string>
#include <string_view>

namespace Ovaro::nrbf {

/// The whole stream for `text`: header, one string record, message end.
std::string writeString(std::string_view text);

/// The string of a one-string stream. Strict and bounded: any other record, a length prefix of
/// more than five bytes or beyond the end, or bytes after the message end throw FormatError.
std::string readString(std::string_view stream);

}  // namespace Ovaro::nrbf
