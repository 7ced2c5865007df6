#pragma once

#include <cstddef>
#include <string_view>

namespace nori
{

class LegacyCursor;

/// Replays the word-by-word search some of VTK's legacy readers make for a grid's extent before
/// they read the grid (internal to the legacy pre-check). They read every word from the dataset
/// type on, as operator>> splits them (at most 255 characters, longer runs read as several
/// words), binary data and names included; the first word that starts with "dimensions" or
/// "extent" in any case sets the grid's extent, and the structured-grid reader also reads a FIELD
/// block at each word that starts with "field" and uses it unchecked. So a name like
/// "fieldStrength", or data bytes that read so, crash it.
class LegacyExtentScan
{
public:
  /// How one reader scans.
  struct Options
  {
    const char* reader;     ///< the reader's name in errors, e.g. "structured-grid"
    bool readsFields;       ///< whether "field" words start FIELD blocks
    const char* stopPrefix; ///< the word that ends the scan, null for the end of the file
  };

  /// Scans FILE's bytes from START; DIMENSIONSAT is where the real DIMENSIONS keyword starts
  /// (npos for none). Every FIELD block the scan reads must be one the pre-check reads in full,
  /// and the first extent word must be the real DIMENSIONS keyword; errors go to FILE.
  static bool Run(
    LegacyCursor& file, std::size_t start, std::size_t dimensionsAt, const Options& options);

  /// Whether WORD starts with the lower-case PREFIX, in any case (ASCII only, as in the classic
  /// locale VTK reads with).
  static bool StartsWith(std::string_view word, const char* prefix);
};

} // namespace nori
