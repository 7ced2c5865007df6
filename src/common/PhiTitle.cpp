/*
 * Splits a column title at its separator and reads phi from the second piece, trimmed, through
 * HeaderNumber. AllPhiTitles applies Read to each title in turn and stops at the first that fails.
 */
#include "PhiTitle.h"

#include "CommonFunction.h"
#include "HeaderNumber.h"

namespace nori
{

PhiTitle::Status PhiTitle::Read(
  const std::string& title, double& phi, const std::string& separator, std::string* reason)
{
  std::vector<std::string> pieces;
  CommonFunction::Stringsplit(title, separator, pieces);
  // Stringsplit leaves PIECES empty for an empty title, so this test also guards pieces[1] below.
  // "a=b=5" gives three pieces and is refused.
  if (pieces.size() != 2 || separator.empty())
  {
    if (reason)
    {
      *reason = "is not name" + separator + "phi";
    }
    return Status::NotTwoPieces;
  }
  return ReadPiece(pieces[1], phi, reason);
}

PhiTitle::Status PhiTitle::ReadPiece(const std::string& piece, double& phi, std::string* reason)
{
  return HeaderNumber::Parse(CommonFunction::trim(piece), phi, reason) ? Status::Ok
                                                                       : Status::NotANumber;
}

bool PhiTitle::ReadColumnPiece(
  long long column, const std::string& name, const std::string& piece, double& phi)
{
  return HeaderNumber::ReadColumnValue(column, name, CommonFunction::trim(piece), phi);
}

bool PhiTitle::AllPhiTitles(const std::vector<std::string>& titles, const std::string& separator)
{
  if (titles.empty())
  {
    return false;
  }
  for (const std::string& title : titles)
  {
    // Scratch value: only the status of Read matters here.
    double phi = 0;
    if (Read(title, phi, separator) != Status::Ok)
    {
      return false;
    }
  }
  return true;
}

} // namespace nori
