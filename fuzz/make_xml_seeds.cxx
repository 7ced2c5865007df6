// Writes the seed corpus of the XML fuzz target with VTK's own XML writers: a small dataset of
// every type (poly data, unstructured, structured and rectilinear grids, image data) with point,
// cell and field arrays, in ASCII, inline binary and appended (raw and base64) data, raw, zlib
// and LZ4 compressed, with 32- and 64-bit headers; a partitioned index file of each type; mutants
// of the ASCII files with an element removed or given twice; and multiblock index files of mixed
// and nested blocks, naming the block files the fuzz target writes beside its input
// (nori-fuzz-blocks/poly.vtp, grid.vtu, image.vti).
//   nori-fuzz-xml-seeds DIR

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkIntArray.h>
#include <vtkLZ4DataCompressor.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkStructuredGrid.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLImageDataWriter.h>
#include <vtkXMLPolyDataWriter.h>
#include <vtkXMLRectilinearGridWriter.h>
#include <vtkXMLStructuredGridWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>
#include <vtkZLibDataCompressor.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Builds one small dataset for each of five file types, writes it with VTK's XML writers in ten
// encodings, then adds seeds made as plain text. The extension string, such as vtu, links the
// steps: make picks the dataset by it, writerFor the writer, and main the file name. The mutants
// are cut from the ASCII files read back from the output directory, so that step has to follow the
// writer loop. The arrays added here are sized by the dataset's point and cell counts, so the
// geometry must be complete before this call.
void addArrays(vtkDataSet* data)
{
  vtkNew<vtkFloatArray> scalars;
  scalars->SetName("scalars");
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetName("vectors");
  vectors->SetNumberOfComponents(3);
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    // Point 2, for example, gets the scalar 1.0 and the vector (2, -2, 0.5).
    scalars->InsertNextValue(0.5f * static_cast<float>(i));
    vectors->InsertNextTuple3(i, -i, 0.25 * i);
  }
  data->GetPointData()->SetScalars(scalars);
  data->GetPointData()->SetVectors(vectors);
  vtkNew<vtkIntArray> ids;
  ids->SetName("cellIds");
  for (vtkIdType i = 0; i < data->GetNumberOfCells(); ++i)
  {
    ids->InsertNextValue(static_cast<int>(i));
  }
  data->GetCellData()->AddArray(ids);
  vtkNew<vtkDoubleArray> time;
  time->SetName("TIME");
  time->InsertNextValue(1.5);
  vtkNew<vtkStringArray> label;
  label->SetName("label");
  label->InsertNextValue("run");
  data->GetFieldData()->AddArray(time);
  data->GetFieldData()->AddArray(label);
}

// Any type other than vti, vtr, vts and vtp falls through to the unstructured grid; writerFor has
// the same fallback, and the two must stay in step.
vtkSmartPointer<vtkDataSet> make(const std::string& type)
{
  if (type == "vti")
  {
    auto image = vtkSmartPointer<vtkImageData>::New();
    // Extents are inclusive point indices: 3 x 2 x 2 = 12 points and 2 x 1 x 1 = 2 cells.
    image->SetExtent(0, 2, 0, 1, 0, 1);
    image->SetSpacing(0.5, 1, 2);
    addArrays(image);
    return image;
  }
  if (type == "vtr")
  {
    auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
    // Dimensions count points, so the coordinate arrays must hold 3, 2 and 2 values.
    grid->SetDimensions(3, 2, 2);
    vtkNew<vtkDoubleArray> x;
    vtkNew<vtkDoubleArray> y;
    vtkNew<vtkDoubleArray> z;
    for (double v : { 0.0, 0.5, 2.0 })
    {
      x->InsertNextValue(v);
    }
    for (double v : { -1.0, 1.0 })
    {
      y->InsertNextValue(v);
      z->InsertNextValue(v * 0.25);
    }
    grid->SetXCoordinates(x);
    grid->SetYCoordinates(y);
    grid->SetZCoordinates(z);
    addArrays(grid);
    return grid;
  }
  vtkNew<vtkPoints> points;
  // x runs fastest, then y, then z, as a structured grid expects: the index is x + 2y + 4z, so (0,
  // 1, 1) is point 6. The cell lists below rely on this numbering.
  const double corners[][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 }, { 0, 0, 1 },
    { 1, 0, 1 }, { 0, 1, 1 }, { 1, 1, 1 } };
  for (const auto& c : corners)
  {
    points->InsertNextPoint(c);
  }
  if (type == "vts")
  {
    auto grid = vtkSmartPointer<vtkStructuredGrid>::New();
    grid->SetDimensions(2, 2, 2);
    grid->SetPoints(points);
    addArrays(grid);
    return grid;
  }
  if (type == "vtp")
  {
    auto poly = vtkSmartPointer<vtkPolyData>::New();
    poly->SetPoints(points);
    vtkNew<vtkCellArray> polys;
    // The ids go round the square; in the order 0, 1, 2, 3 the outline would cross itself.
    const vtkIdType quad[] = { 0, 1, 3, 2 };
    const vtkIdType triangle[] = { 4, 5, 6 };
    polys->InsertNextCell(4, quad);
    polys->InsertNextCell(3, triangle);
    vtkNew<vtkCellArray> lines;
    const vtkIdType line[] = { 6, 7 };
    lines->InsertNextCell(2, line);
    poly->SetPolys(polys);
    // Poly data numbers lines before polygons whatever the order of these calls, so cellIds 0
    // falls on the line, 1 on the quad and 2 on the triangle.
    poly->SetLines(lines);
    addArrays(poly);
    return poly;
  }
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  grid->SetPoints(points);
  // VTK wants the bottom face in ring order, then the top one, hence 3, 2 and 7, 6.
  const vtkIdType hexahedron[] = { 0, 1, 3, 2, 4, 5, 7, 6 };
  const vtkIdType tetra[] = { 0, 1, 2, 4 };
  const vtkIdType polygon[] = { 4, 5, 7, 6, 4 };
  grid->InsertNextCell(VTK_HEXAHEDRON, 8, hexahedron);
  grid->InsertNextCell(VTK_TETRA, 4, tetra);
  grid->InsertNextCell(VTK_POLYGON, 5, polygon);
  // The tetrahedron again as a polyhedron, for the faces and faceoffsets arrays.
  const vtkIdType faces[] = { 3, 0, 1, 2, 3, 0, 1, 4, 3, 1, 2, 4, 3, 0, 2, 4 };
  // In the face list a point count precedes the ids of each face: four faces of 1 + 3 entries make
  // its 16 values.
  grid->InsertNextCell(VTK_POLYHEDRON, 4, tetra, 4, faces);
  addArrays(grid);
  return grid;
}

vtkSmartPointer<vtkXMLWriter> writerFor(const std::string& type)
{
  if (type == "vti")
  {
    return vtkSmartPointer<vtkXMLImageDataWriter>::New();
  }
  if (type == "vtr")
  {
    return vtkSmartPointer<vtkXMLRectilinearGridWriter>::New();
  }
  if (type == "vts")
  {
    return vtkSmartPointer<vtkXMLStructuredGridWriter>::New();
  }
  if (type == "vtp")
  {
    return vtkSmartPointer<vtkXMLPolyDataWriter>::New();
  }
  return vtkSmartPointer<vtkXMLUnstructuredGridWriter>::New();
}

// A file that cannot be opened gives an empty string, in which span finds no element.
std::string readAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeAll(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// Where the first element NAME of TEXT starts and ends (past its end tag); npos when absent.
std::pair<std::size_t, std::size_t> span(const std::string& text, const std::string& name)
{
  // The name must be followed by a space or >, so a longer tag name that begins with NAME does not
  // match. The bare form is tried only when no tag with attributes is found.
  const std::size_t begin = text.find("<" + name + " ") != std::string::npos
                              ? text.find("<" + name + " ")
                              : text.find("<" + name + ">");
  if (begin == std::string::npos)
  {
    return { begin, begin };
  }
  const std::size_t gt = text.find('>', begin);
  // A self-closing tag has no end tag to look for, so the element ends right after its >.
  if (text[gt - 1] == '/')
  {
    return { begin, gt + 1 };
  }
  // The 3 added to the name's length covers the </ and > of the end tag. In a<P>x</P>b the element
  // begins at 1, its end tag at 5, and the result is 1 and 5 + 1 + 3 = 9.
  const std::size_t close = text.find("</" + name + ">", begin);
  return { begin, close == std::string::npos ? close : close + name.size() + 3 };
}

// Mutants of one ASCII seed: each element VTK's readers rely on removed, and given twice.
int writeElementMutants(const std::string& dir, const std::string& type)
{
  // This is the file main writes under the encoding name ascii; the text search needs its arrays
  // and tags in plain form.
  const std::string text = readAll(dir + "/" + type + "-ascii." + type);
  int written = 0;
  for (const char* name : { "Piece", "Points", "Coordinates", "Cells", "Polys", "Lines",
         "PointData", "CellData", "FieldData", "DataArray" })
  {
    const auto where = span(text, name);
    // Not every type has all these elements, so an absent one is skipped and is no error.
    if (where.first == std::string::npos || where.second == std::string::npos)
    {
      continue;
    }
    const std::string element = text.substr(where.first, where.second - where.first);
    std::string removed = text;
    removed.erase(where.first, element.size());
    std::string twice = text;
    // Both offsets refer to the untouched text, which is why each mutant starts from its own copy.
    // The second element lands directly behind the first.
    twice.insert(where.second, element);
    const std::string base = dir + "/" + type + "-" + name;
    written += writeAll(base + "-removed." + type, removed);
    written += writeAll(base + "-twice." + type, twice);
  }
  // Counts the files written, up to two per element found; main takes 0 as a failure.
  return written;
}

// Multiblock index files over the fuzz target's block files, flat, nested and deep.
void writeMultiBlockSeeds(const std::string& dir)
{
  const std::string head = "<?xml version=\"1.0\"?>\n<VTKFile type=\"vtkMultiBlockDataSet\" "
                           "version=\"1.0\">\n<vtkMultiBlockDataSet>\n";
  const std::string tail = "</vtkMultiBlockDataSet>\n</VTKFile>\n";
  const auto entry = [](int index, const char* file)
  {
    return "<DataSet index=\"" + std::to_string(index) + "\" file=\"nori-fuzz-blocks/" + file +
           "\"/>\n";
  };
  writeAll(dir + "/blocks-mixed.vtm",
    head + entry(0, "poly.vtp") + entry(1, "grid.vtu") + entry(2, "image.vti") + tail);
  // Indexes restart inside each block: the grid is entry 0 of block 1, and the image is entry 0 of
  // the block 1 within it.
  writeAll(dir + "/blocks-nested.vtm", head + entry(0, "poly.vtp") + "<Block index=\"1\">\n" +
                                         entry(0, "grid.vtu") + "<Block index=\"1\">\n" +
                                         entry(0, "image.vti") + "</Block>\n</Block>\n" + tail);
  // The same block file is named twice, once three blocks down and once at the top level.
  writeAll(dir + "/blocks-deep-poly.vtm",
    head + "<Block index=\"0\"><Block index=\"0\"><Block index=\"0\">" + entry(0, "poly.vtp") +
      "</Block></Block></Block>\n" + entry(1, "poly.vtp") + tail);
  // Covers a block without children and a data set without a file attribute, followed by two
  // entries that share one file.
  writeAll(dir + "/blocks-empty-entries.vtm",
    head + "<Block index=\"0\"></Block>\n<DataSet index=\"1\"/>\n" + entry(2, "grid.vtu") +
      entry(3, "grid.vtu") + tail);
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  // The directory is not created here, so it must exist beforehand.
  const std::string dir = argv[1];
  const struct
  {
    const char* Name;
    int Mode;
    bool Base64;
    int Compressor; // 0 none, 1 zlib, 2 lz4
    bool Header64;
  } encodings[] = { { "ascii", vtkXMLWriter::Ascii, false, 0, false },
    { "binary", vtkXMLWriter::Binary, false, 0, false },
    { "binary-zlib", vtkXMLWriter::Binary, false, 1, false },
    { "binary-lz4-64", vtkXMLWriter::Binary, false, 2, true },
    { "appended", vtkXMLWriter::Appended, false, 0, false },
    { "appended-64", vtkXMLWriter::Appended, false, 0, true },
    { "appended-base64", vtkXMLWriter::Appended, true, 0, false },
    { "appended-zlib-64", vtkXMLWriter::Appended, false, 1, true },
    { "appended-lz4", vtkXMLWriter::Appended, false, 2, false },
    { "appended-base64-zlib", vtkXMLWriter::Appended, true, 1, false } };
  int failures = 0;
  for (const char* type : { "vtp", "vtu", "vts", "vtr", "vti" })
  {
    // One dataset serves all encodings of a type, so those files differ in encoding and not in
    // content.
    vtkSmartPointer<vtkDataSet> data = make(type);
    for (const auto& e : encodings)
    {
      // A new writer for each encoding keeps settings from carrying over: the 64-bit header is
      // only ever switched on below, so a reused writer would keep it for the next 32-bit entry.
      vtkSmartPointer<vtkXMLWriter> writer = writerFor(type);
      writer->SetInputData(data);
      writer->SetDataMode(e.Mode);
      writer->SetEncodeAppendedData(e.Base64);
      if (e.Header64)
      {
        writer->SetHeaderTypeToUInt64();
      }
      if (e.Compressor == 1)
      {
        writer->SetCompressor(vtkSmartPointer<vtkZLibDataCompressor>::New());
      }
      else if (e.Compressor == 2)
      {
        writer->SetCompressor(vtkSmartPointer<vtkLZ4DataCompressor>::New());
      }
      else
      {
        // VTK's XML writers start with a zlib compressor, so it has to be cleared for the raw
        // encodings.
        writer->SetCompressor(nullptr);
      }
      // Small blocks, so compressed arrays come in several.
      writer->SetBlockSize(48);
      const std::string name = dir + "/" + type + "-" + e.Name + "." + type;
      writer->SetFileName(name.c_str());
      // Write returns 1 on success. A failure adds one to the count and the loop goes on with the
      // other files.
      failures += writer->Write() != 1;
    }
  }
  // Index files of partitioned data, their pieces named as VTK's writers name them.
  const char* indexes[][2] = { { "pvtu", "PUnstructuredGrid" }, { "pvti", "PImageData" } };
  for (const auto& index : indexes)
  {
    const std::string name = dir + "/index." + index[0];
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (!file)
    {
      return 1;
    }
    // The element name fills the type attribute, the start tag and the end tag, which must agree.
    // The piece extents 0 1 and 1 2 along x cover the whole extent 0 2 and share the plane at 1.
    std::fprintf(file,
      "<?xml version=\"1.0\"?>\n<VTKFile type=\"%s\" version=\"0.1\">\n"
      "  <%s GhostLevel=\"0\" WholeExtent=\"0 2 0 1 0 1\">\n"
      "    <PPointData Scalars=\"scalars\"><PDataArray type=\"Float32\" Name=\"scalars\"/>"
      "</PPointData>\n"
      "    <Piece Extent=\"0 1 0 1 0 1\" Source=\"index_0.vtu\"/>\n"
      "    <Piece Extent=\"1 2 0 1 0 1\" Source=\"sub/../index_1.vtu\"/>\n"
      "  </%s>\n</VTKFile>\n",
      index[1], index[1], index[1]);
    std::fclose(file);
  }
  for (const char* type : { "vtp", "vtu", "vts", "vtr", "vti" })
  {
    failures += writeElementMutants(dir, type) == 0;
  }
  writeMultiBlockSeeds(dir);
  return failures == 0 ? 0 : 1;
}
