#pragma once

#include "noriExport.h"

#include <string>
#include <vector>

namespace nori
{

/// The one rule for the title of a pattern table's value column, a name, a separator and the phi
/// of the column in degrees ("Phi=45", "Phi = 45", "Phi=45deg"): the title splits at the
/// separator into exactly two pieces (CommonFunction::Stringsplit), and phi is the number that
/// starts the second piece, trimmed; a trailing unit is accepted (HeaderNumber::Parse).
///
/// The pattern classes, the pattern metrics and the file-kind detection all read titles this way.
class NORI_EXPORT PhiTitle
{
public:
  /// Why a title is not a phi title.
  enum class Status
  {
    Ok,
    NotTwoPieces, ///< the title does not split into exactly a name and a number
    NotANumber    ///< the second piece has no number at its start, or one out of range
  };

  /// Reads the phi of TITLE. On success PHI holds it; otherwise PHI is left as it was and REASON,
  /// when given, says why in words ("is not name=phi", "is not a number", ...).
  static Status Read(const std::string& title, double& phi, const std::string& separator = "=",
    std::string* reason = nullptr);

  /// Reads the phi from PIECE, the second piece of a split title: trimmed, then its leading
  /// number. Same results as Read for the piece of a two-piece title.
  static Status ReadPiece(const std::string& piece, double& phi, std::string* reason = nullptr);

  /// The phi of the title NAME of column COLUMN, read from PIECE as ReadPiece does; on failure one
  /// line on standard output names the column and its title (HeaderNumber::ReadColumnValue).
  static bool ReadColumnPiece(
    long long column, const std::string& name, const std::string& piece, double& phi);

  /// True when every title of TITLES is a phi title; a pattern table has at least one.
  static bool AllPhiTitles(
    const std::vector<std::string>& titles, const std::string& separator = "=");
};

} // namespace nori
