/*
 * Checks and decodes the contents of one XML data array and hands its integers to an optional
 * callback. Ascii splits the text at whitespace and tests each word with isXMLAsciiValue. Binary
 * reads the size header through Word8, compares the claimed sizes with the characters left, then
 * decodes base64 and inflates blocks as needed, and Feed cuts the resulting bytes into values. The
 * public settings (header size, byte swap, compressor, label) steer both the decoding and the
 * messages, so they have to be set before the call. Size and format errors leave a message through
 * Fail, while a callback that returns false must set its own.
 */
#include "XMLArrayDecoder.h"

#include "XMLDocument.h"

#include <vtkBase64Utilities.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkLZ4DataCompressor.h>
#include <vtkLZMADataCompressor.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkZLibDataCompressor.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace nori
{

const XMLWordType* findXMLWordType(const std::string& name)
{
  // The match is case sensitive, and the entry returned is static, so callers may keep the
  // pointer.
  static const XMLWordType types[] = { { "Int8", 1, true, true }, { "UInt8", 1, true, false },
    { "Int16", 2, true, true }, { "UInt16", 2, true, false }, { "Int32", 4, true, true },
    { "UInt32", 4, true, false }, { "Int64", 8, true, true }, { "UInt64", 8, true, false },
    { "Float32", 4, false, true }, { "Float64", 8, false, true }, { "String", 0, false, false } };
  for (const auto& t : types)
  {
    if (name == t.Name)
    {
      return &t;
    }
  }
  return nullptr;
}

// True when TEXT is a number VTK's ASCII parser (a C++ stream) reads into a value of TYPE
// without failing: a decimal integer in the type's range, or a finite decimal float (no inf,
// nan or hexadecimal, which the stream refuses, leaving VTK on an error path that leaks).
bool isXMLAsciiValue(const std::string& text, const XMLWordType* type)
{
  if (type->Integer)
  {
    long long v = 0;
    if (!parseXMLInteger(text, v))
    {
      return false;
    }
    if (!type->Signed)
    {
      // UInt8 allows 0 to 255, as 1 << 8 is 256. Size 8 is tested first because a shift by 64 bits
      // is undefined.
      return v >= 0 && (type->Size == 8 || v < (1LL << (8 * type->Size)));
    }
    return type->Size == 8 ||
           (v >= -(1LL << (8 * type->Size - 1)) && v < (1LL << (8 * type->Size - 1)));
  }
  std::size_t i = 0;
  // Moves i past a run of digits and returns its length, so 0 means that a required digit is
  // missing.
  const auto digits = [&]
  {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
      ++i;
    }
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
  {
    ++i;
  }
  // Digits on both sides of the point are counted together: "5." and ".5" pass, "." does not.
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.')
  {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0)
  {
    return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
  {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
      ++i;
    }
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" fail.
    if (digits() == 0)
    {
      return false;
    }
  }
  if (i != text.size())
  {
    return false;
  }
  const double v = std::strtod(text.c_str(), nullptr);
  // strtod turns "1e400" into infinity, which exceeds either limit; "1e39" fails for Float32 only.
  // Values too small for the type pass.
  const double largest =
    type->Size == 4 ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
  return std::fabs(v) <= largest;
}

// Where is a reference member: the string passed in must outlive the decoder, and a later change
// to it shows in the messages.
XMLArrayDecoder::XMLArrayDecoder(const std::string& where)
  : Where(where)
{
}

// The result is false in every case, so a caller can report and leave in one return statement.
bool XMLArrayDecoder::Fail(std::string& error, const std::string& what) const
{
  error = this->Where.empty() ? what : this->Where + ": " + what;
  return false;
}

bool XMLArrayDecoder::Ascii(const char* begin, const char* end, std::uint64_t values,
  const XMLWordType* type, const ValueUse& use, std::string& error) const
{
  const char* p = begin;
  std::uint64_t count = 0;
  std::string token;
  // Reading stops once VALUES words have been accepted, so whatever follows them is not looked at.
  while (p < end && count < values)
  {
    while (p < end && isXMLSpace(*p))
    {
      ++p;
    }
    const char* start = p;
    while (p < end && !isXMLSpace(*p))
    {
      ++p;
    }
    if (start == p)
    {
      // Only whitespace was left before END, so there is no further word.
      break;
    }
    token.assign(start, p);
    if (!isXMLAsciiValue(token, type))
    {
      return this->Fail(error, this->Label + ": '" + token + "' is not a " + type->Name + " value");
    }
    long long v = 0;
    if (use && (!parseXMLInteger(token, v) || !use(v)))
    {
      return false;
    }
    ++count;
  }
  // Strings are written as their character codes, so their count is not the tuple count.
  if (values != AnySize && count < values)
  {
    return this->Fail(error,
      this->Label + " holds " + std::to_string(count) + " values, not " + std::to_string(values));
  }
  return true;
}

long long XMLArrayDecoder::Value(const unsigned char* p, const XMLWordType* type) const
{
  const std::uint64_t raw = this->Word8(p, type->Size);
  // An unsigned value too large for long long is passed on as -1, so a callback that refuses
  // negative numbers refuses it as well.
  if (!type->Signed)
  {
    return raw > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
             ? -1
             : static_cast<long long>(raw);
  }
  // Moves the sign bit up to bit 63 and shifts back to spread it: the Int8 byte 0xFE is shifted by
  // 56 and comes back as -2.
  const int shift = 64 - 8 * type->Size;
  return static_cast<long long>(raw << shift) >> shift;
}

std::uint64_t XMLArrayDecoder::Word8(const unsigned char* p, int size) const
{
  unsigned char b[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
  // Copying into a local array lets P have any alignment.
  std::memcpy(b, p, static_cast<std::size_t>(size));
  if (this->Swap)
  {
    std::reverse(b, b + size);
  }
  std::uint64_t v = 0;
  // After the optional reversal b[0] is the lowest byte. With Swap set, the bytes 00 00 01 00
  // become 00 01 00 00 and give 256.
  for (int i = size - 1; i >= 0; --i)
  {
    v = (v << 8) | b[i];
  }
  return v;
}

// Decodes base64 from P (no further than END) into exactly BYTES bytes, leaving P past the
// characters it used. False when there are not enough characters.
bool XMLArrayDecoder::Decode64(
  const char*& p, const char* end, std::uint64_t bytes, std::vector<unsigned char>& out)
{
  // Base64 works in groups of 4 characters for 3 bytes, rounded up: 4 bytes take 8 characters,
  // decode into a 6-byte buffer and are cut back to 4.
  const std::uint64_t chars = (bytes + 2) / 3 * 4;
  // Tested before the buffer is sized, so a false size in the file cannot cause a huge allocation.
  if (static_cast<std::uint64_t>(end - p) < chars)
  {
    return false;
  }
  out.resize(static_cast<std::size_t>(chars / 4 * 3));
  const std::size_t n = vtkBase64Utilities::DecodeSafely(reinterpret_cast<const unsigned char*>(p),
    static_cast<std::size_t>(chars), out.data(), out.size());
  // Padding or a bad character inside the range yields fewer bytes than the header promised.
  if (n < bytes)
  {
    return false;
  }
  out.resize(static_cast<std::size_t>(bytes));
  p += chars;
  return true;
}

bool XMLArrayDecoder::Feed(const unsigned char* bytes, std::size_t n, const XMLWordType* type,
  const ValueUse& use, std::vector<unsigned char>& carry) const
{
  const std::size_t size = static_cast<std::size_t>(type->Size);
  std::size_t i = 0;
  // CARRY holds the start of a value split between two calls. With Int32 and a 6-byte block, one
  // value is used and 2 bytes wait for the first 2 of the next block.
  if (!carry.empty())
  {
    while (carry.size() < size && i < n)
    {
      carry.push_back(bytes[i++]);
    }
    // This block was too short to complete the value, so it stays in CARRY for the next call.
    if (carry.size() < size)
    {
      return true;
    }
    if (!use(this->Value(carry.data(), type)))
    {
      return false;
    }
    carry.clear();
  }
  // TYPE must have a nonzero size here, since the loop advances by it.
  for (; i + size <= n; i += size)
  {
    if (!use(this->Value(bytes + i, type)))
    {
      return false;
    }
  }
  carry.assign(bytes + i, bytes + n);
  return true;
}

bool XMLArrayDecoder::Binary(const char* begin, const char* end, bool base64,
  const XMLWordType* type, std::uint64_t bytes, const ValueUse& use, std::string& error) const
{
  const int hs = this->HeaderSize;
  std::vector<unsigned char> buffer;
  const char* p = begin;
  // Reads COUNT header words at p and moves p past them. In base64 the words form a padded run of
  // their own, so p ends at the start of the data.
  const auto header = [&](std::uint64_t count, std::vector<unsigned char>& into) -> bool
  {
    if (base64)
    {
      return Decode64(p, end, count * static_cast<std::uint64_t>(hs), into);
    }
    // Dividing the space left, rather than multiplying COUNT, avoids overflow for a large count.
    if (static_cast<std::uint64_t>(end - p) / static_cast<std::uint64_t>(hs) < count)
    {
      return false;
    }
    into.assign(reinterpret_cast<const unsigned char*>(p),
      reinterpret_cast<const unsigned char*>(p) + count * hs);
    p += count * hs;
    return true;
  };
  const auto truncated = [&] { return this->Fail(error, this->Label + ": data is truncated"); };
  std::vector<unsigned char> carry;
  if (this->Compression == Compressor::None)
  {
    std::vector<unsigned char> head;
    std::uint64_t size = 0;
    const unsigned char* data = nullptr;
    if (base64)
    {
      // Header and data are one base64 stream: decode the header's group, then all of it.
      const char* q = p;
      // Decoding through q leaves p at the start, because the data begins inside the header's last
      // group: a 4-byte header fills 8 characters together with 2 data bytes.
      if (!Decode64(q, end, static_cast<std::uint64_t>(hs), head))
      {
        return truncated();
      }
      size = this->Word8(head.data(), hs);
      // Base64 never yields more bytes than it has characters, so this refuses nothing valid and
      // keeps the sum of header and size below from wrapping.
      if (size > static_cast<std::uint64_t>(end - p))
      {
        return truncated();
      }
      if (!Decode64(p, end, static_cast<std::uint64_t>(hs) + size, buffer))
      {
        return truncated();
      }
      data = buffer.data() + hs;
    }
    else
    {
      if (!header(1, head))
      {
        return truncated();
      }
      size = this->Word8(head.data(), hs);
      if (size > static_cast<std::uint64_t>(end - p))
      {
        return truncated();
      }
      data = reinterpret_cast<const unsigned char*>(p);
    }
    if (bytes != AnySize && size != bytes)
    {
      return this->Fail(error,
        this->Label + " holds " + std::to_string(size) + " bytes, not " + std::to_string(bytes));
    }
    if (use && this->LastOnly && type->Size != 0)
    {
      // 80 bytes of Int64 give a skip of 72, so only the last value is fed. If there is less than
      // one value, the callback is not called.
      const std::size_t skip = size >= static_cast<std::uint64_t>(type->Size)
                                 ? static_cast<std::size_t>(size) - type->Size
                                 : 0;
      return this->Feed(data + skip, static_cast<std::size_t>(size) - skip, type, use, carry);
    }
    return !use || this->Feed(data, static_cast<std::size_t>(size), type, use, carry);
  }
  std::vector<unsigned char> head;
  const char* start = p;
  // The first three words are the block count, the full block size and the size of a partial last
  // block; one compressed size per block follows.
  if (!header(3, head))
  {
    return truncated();
  }
  const std::uint64_t blocks = this->Word8(head.data(), hs);
  const std::uint64_t blockSize = this->Word8(head.data() + hs, hs);
  const std::uint64_t lastSize = this->Word8(head.data() + 2 * hs, hs);
  // Each block needs a header word, so the count is limited by the characters left before it is
  // used in a size.
  if (blocks > static_cast<std::uint64_t>(end - p) / static_cast<std::uint64_t>(hs))
  {
    return truncated();
  }
  // Start again and read the whole header at once, as base64 encodes it as one run: two blocks
  // with 4-byte words make 20 bytes in 28 characters.
  p = start;
  if (!header(3 + blocks, head))
  {
    return truncated();
  }
  std::uint64_t total = 0;
  if (blocks > 0)
  {
    // A last size of 0 means that the last block is full. Three blocks of 32768 give 98304 bytes,
    // or 65636 with a last size of 100.
    total = lastSize == 0 ? blocks * blockSize : (blocks - 1) * blockSize + lastSize;
  }
  // A block size above the total is accepted up to 1 MiB, because a small array sits in one
  // partial block: 100 bytes with a block size of 32768 is valid.
  if (lastSize > blockSize || (blocks > 0 && blockSize > (1ULL << 40)) ||
      (blocks > 1 && total / blocks > blockSize) ||
      (blockSize > std::max<std::uint64_t>(total, 1u << 20)))
  {
    return this->Fail(error, this->Label + ": inconsistent compression header");
  }
  if (bytes != AnySize && total != bytes)
  {
    return this->Fail(error,
      this->Label + " holds " + std::to_string(total) + " bytes, not " + std::to_string(bytes));
  }
  std::vector<std::uint64_t> sizes(static_cast<std::size_t>(blocks));
  std::uint64_t compressed = 0;
  for (std::uint64_t i = 0; i < blocks; ++i)
  {
    sizes[i] = this->Word8(head.data() + (3 + i) * hs, hs);
    // Checked before it is added, so that one huge entry cannot wrap the sum.
    if (sizes[i] > static_cast<std::uint64_t>(end - begin))
    {
      return truncated();
    }
    compressed += sizes[i];
  }
  // Deflate expands at most about 1032:1, LZ4 255:1; LZMA gets far more from runs of one
  // byte but still a bounded ratio. A block that claims more than this is a lie.
  const std::uint64_t ratio = this->Compression == Compressor::ZLib  ? 1100
                              : this->Compression == Compressor::LZ4 ? 260
                                                                     : 1u << 16;
  // The extra 64 bytes per block leave room for tiny blocks: one zlib block of 100 bytes may claim
  // up to 110064.
  if (total > compressed * ratio + 64 * blocks)
  {
    return this->Fail(error, this->Label + ": compressed sizes cannot hold the data");
  }
  const unsigned char* data = nullptr;
  if (base64)
  {
    // The compressed blocks follow the header as a single base64 run and are decoded together.
    if (!Decode64(p, end, compressed, buffer))
    {
      return truncated();
    }
    data = buffer.data();
  }
  else
  {
    if (compressed > static_cast<std::uint64_t>(end - p))
    {
      return truncated();
    }
    data = reinterpret_cast<const unsigned char*>(p);
  }
  // Every block is inflated, values wanted or not: VTK's reader fails on a block that does not
  // inflate to its size, and leaks the arrays it made on the way out.
  vtkSmartPointer<vtkDataCompressor> decompressor;
  switch (this->Compression)
  {
    case Compressor::ZLib:
      decompressor = vtkSmartPointer<vtkZLibDataCompressor>::New();
      break;
    case Compressor::LZ4:
      decompressor = vtkSmartPointer<vtkLZ4DataCompressor>::New();
      break;
    default:
      decompressor = vtkSmartPointer<vtkLZMADataCompressor>::New();
      break;
  }
  // A block that does not inflate is this check's finding, not VTK's message to print.
  vtkNew<vtkCallbackCommand> quiet;
  // VTK prints an error itself only when nobody observes it, and a callback command without a
  // function does nothing.
  decompressor->AddObserver(vtkCommand::ErrorEvent, quiet);
  decompressor->AddObserver(vtkCommand::WarningEvent, quiet);
  std::vector<unsigned char> block;
  std::uint64_t at = 0;
  // The last value alone is in the last block when blocks hold whole values.
  const std::uint64_t fed =
    this->LastOnly && blocks > 1 && type->Size != 0 && blockSize % type->Size == 0 ? blocks - 1 : 0;
  for (std::uint64_t i = 0; i < blocks; ++i)
  {
    // Only the last block may be shorter, and only when the header gives it a size of its own.
    const std::uint64_t want = (i + 1 == blocks && lastSize != 0) ? lastSize : blockSize;
    block.resize(static_cast<std::size_t>(want));
    const std::size_t got = decompressor->Uncompress(
      data + at, static_cast<std::size_t>(sizes[i]), block.data(), block.size());
    if (got != want)
    {
      return this->Fail(
        error, this->Label + ": block " + std::to_string(i) + " does not decompress to its size");
    }
    at += sizes[i];
    // When only the last value is wanted, the callback still sees every value of the blocks fed,
    // so it has to keep the latest one.
    if (use && i >= fed && !this->Feed(block.data(), block.size(), type, use, carry))
    {
      return false;
    }
  }
  return true;
}

} // namespace nori
