#pragma once

#include "noriExport.h"

#include <string>
#include <vector>

namespace nori
{

/// What a file holds, as every host tells it: the view it opens in.
enum class FileKind
{
  Unknown,
  Result,     ///< "name || unit || KEY|VALUE" header: an XY chart of chosen lines
  Pattern,    ///< column 0 theta, every further column name=phi (PhiTitle): a 3D surface or cuts
  Smith,      ///< header line, then x and y of the chart plane in columns 1 and 2
  VTKDataset, ///< a legacy or XML VTK dataset file (serial, partitioned or multiblock)
  Mesh,       ///< a PLY or OBJ part
  STL,
  Network,   ///< network parameter file (.sNp, or an option line / [Version] block first)
  NecOutput, ///< the printed output of a NEC-2 run (its banner first)
  FarField,  ///< an openEMS far-field file: HDF5 with the /Mesh and /nf2ff groups
  PortSignal ///< an openEMS port voltage or current over time (port_ut_N, port_it_N)
};

/// The one detection of what a file holds, used by DatasetFileReader, every tool and the viewer.
///
/// The content decides first, as VTK's readers judge it: the first line of a legacy VTK file
/// (LegacyVTKFileChecker::LooksLikeLegacy), the VTKFile element of an XML one, a PLY header, a
/// binary STL whose size fits its triangle count or an ASCII STL solid, then for text a network
/// option line or [Version] keyword, a result header, a pattern header, a Smith table and OBJ
/// statements. The solvers' outputs are told by content too: NEC-2's banner, openEMS's port
/// signal heading, and an HDF5 file's groups (opened for that, from DATA when it holds the whole
/// file, else from PATH). Only a file whose content matches none of them is judged by its name
/// (Kinds() gives the patterns), so a broken .vtk, .stl or .s2p file still reaches the reader that
/// says what is wrong with it.
class NORI_EXPORT FileKindDetector
{
public:
  /// A kind as hosts show it.
  struct KindInfo
  {
    FileKind Kind;                     ///< the kind
    std::string Name;                  ///< "result", "pattern", ... as tools take it (--kind)
    std::string DisplayName;           ///< "Result files", ... as a dialog shows it
    std::vector<std::string> Patterns; ///< file-name patterns ("*.csv", "*.s[0-9]p", ...)
    bool NameIsHint;                   ///< whether a name matching Patterns names the kind
  };

  /// The stored form of a file as its content shows it; None when only the name told the kind
  /// or the kind is not a dataset or part.
  enum class Container
  {
    None,
    LegacyVTK,
    XMLVTK,
    STL,
    PLY,
    OBJ
  };

  /// Every known kind, in the order hosts list them.
  static const std::vector<KindInfo>& Kinds();
  /// "result", "pattern", "smith", "vtk", "mesh", "stl", "network", "nec", "farfield", "port";
  /// "unknown" for Unknown.
  static const char* Name(FileKind kind);
  /// The kind of a name given by the user; Unknown for any other text.
  static FileKind FromName(const std::string& name);
  /// Open-dialog filters: "All supported files (...)" first, one per kind, "All files (*)" last.
  static std::vector<std::string> DialogFilters();

  /// Checks that PATH names a readable regular file; false with ERROR naming the reason
  /// (missing, a directory, not a regular file, unreadable, empty).
  static bool CheckInputFile(const std::string& path, std::string& error);

  /// The kind of the file at PATH from its first bytes (and, for binary STL, its size). Unknown
  /// with ERROR, naming PATH, when the file matches no kind.
  static FileKind Detect(const std::string& path, std::string& error);

  /// The same judgement on DATA, the first SIZE bytes (or all) of a file of FILESIZE bytes named
  /// PATH. CONTAINER, when given, receives the stored form the content shows.
  static FileKind DetectBuffer(const char* data, std::size_t size, long long fileSize,
    const std::string& path, std::string& error, Container* container = nullptr);
};

} // namespace nori
