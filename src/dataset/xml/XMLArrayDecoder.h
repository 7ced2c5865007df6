#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace nori
{

/// A DataArray type attribute: its value size and kind.
struct XMLWordType
{
  const char* Name;
  int Size; // 0 for strings
  bool Integer;
  bool Signed;
};

/// The type named NAME ("Int8" ... "Float64", "String"); null when VTK does not know it.
const XMLWordType* findXMLWordType(const std::string& name);

/// True when TEXT is a number VTK's ASCII parser (a C++ stream) reads into a value of TYPE
/// without failing: a decimal integer in the type's range, or a finite decimal float (no inf,
/// nan or hexadecimal, which the stream refuses, leaving VTK on an error path that leaks).
bool isXMLAsciiValue(const std::string& text, const XMLWordType* type);

/// Decodes the data of one DataArray the way VTK's XML readers will: ASCII tokens, or binary
/// data (inline base64 or appended raw or base64) with its 32- or 64-bit size header, plain or
/// in zlib, LZ4 or LZMA blocks. Sizes are checked against the bytes really there before
/// anything is allocated; the values, when wanted, are handed one by one to a callback.
class XMLArrayDecoder
{
public:
  enum class Compressor
  {
    None,
    ZLib,
    LZ4,
    LZMA
  };
  /// Sees every value of an integer array; false stops the decoding (its message set).
  using ValueUse = std::function<bool(long long)>;
  /// A byte or value count that is not checked (string data).
  static constexpr std::uint64_t AnySize = std::numeric_limits<std::uint64_t>::max();

  /// WHERE (read when a message is made) prefixes every message, as "WHERE: ...".
  explicit XMLArrayDecoder(const std::string& where);

  /// The file's header_type size in bytes (4 or 8).
  int HeaderSize = 4;
  /// True when the file's byte order is not the machine's.
  bool Swap = false;
  Compressor Compression = Compressor::None;
  /// Set while an array's last value is all that is wanted (binary data only).
  bool LastOnly = false;
  /// Names the array in messages ("array 'x'").
  std::string Label;

  /// The ASCII tokens from BEGIN to END: at least VALUES of them (AnySize: any number), each a
  /// value of TYPE; USE sees each as an integer.
  bool Ascii(const char* begin, const char* end, std::uint64_t values, const XMLWordType* type,
    const ValueUse& use, std::string& error) const;
  /// Binary data from BEGIN (no further than END), base64 or raw, holding exactly BYTES bytes
  /// (AnySize: any number) once decompressed; USE sees each value of TYPE.
  bool Binary(const char* begin, const char* end, bool base64, const XMLWordType* type,
    std::uint64_t bytes, const ValueUse& use, std::string& error) const;

private:
  const std::string& Where;

  bool Fail(std::string& error, const std::string& what) const;
  long long Value(const unsigned char* p, const XMLWordType* type) const;
  std::uint64_t Word8(const unsigned char* p, int size) const;
  static bool Decode64(
    const char*& p, const char* end, std::uint64_t bytes, std::vector<unsigned char>& out);
  bool Feed(const unsigned char* bytes, std::size_t n, const XMLWordType* type, const ValueUse& use,
    std::vector<unsigned char>& carry) const;
};

} // namespace nori
