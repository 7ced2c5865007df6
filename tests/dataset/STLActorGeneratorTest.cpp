/*
 * Drives STLActorGenerator through its path setter, Update and its VTK accessors, and checks what
 * the mapper and actor hold afterwards. The fixture writes a binary sphere and an ASCII cube into
 * a temporary folder before each of its tests; a test then sets a path, calls Update and looks at
 * polygon counts, captured output or rendered pixels. Bad input is tried after a good read, so
 * that the surface already loaded can be seen to survive. The copy, assignment and move tests
 * watch the shared VTK objects through weak pointers, which turn null once the last reference is
 * gone.
 */
#include "STLActorGenerator.h"

#include "DatasetFixtures.h"
#include "OutputCapture.h"
#include "RenderHelpers.h"
#include "TempDir.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCubeSource.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSTLWriter.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>
#include <vtkWeakPointer.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using nori::STLActorGenerator;
using nori::test::QtMessageCapture;
using nori::test::StdoutCapture;
using nori::test::TempDir;

namespace
{

// Writes SOURCE's surface as an STL file.
std::string writeSTL(vtkAlgorithm* source, const QString& path, bool binary)
{
  // STL stores triangles only, so other polygons are split first: the six quads of a cube become
  // 12 triangles, the count the tests expect for it.
  vtkNew<vtkTriangleFilter> triangles;
  triangles->SetInputConnection(source->GetOutputPort());
  vtkNew<vtkSTLWriter> writer;
  // Connecting ports rather than data lets Write pull the whole pipeline, so the caller need not
  // update the source first; the cube in SetUp is never updated by hand.
  writer->SetInputConnection(triangles->GetOutputPort());
  writer->SetFileName(path.toStdString().c_str());
  if (binary)
  {
    writer->SetFileTypeToBinary();
  }
  else
  {
    writer->SetFileTypeToASCII();
  }
  writer->Write();
  return path.toStdString();
}

// The test framework builds a new fixture for each test, so every test has its own folder and its
// own two files, and may add more without disturbing another.
class STLActorGeneratorFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(24);
    sphere->SetPhiResolution(16);
    sphere->Update();
    // Counted on the source before writing, which needs the explicit Update above. With 24 by 16
    // steps, the poles included in the 16, the sphere has 2 * 24 * 14 = 672 faces. All are
    // triangles already, so the filter in writeSTL leaves the count unchanged.
    this->SphereTriangles = sphere->GetOutput()->GetNumberOfPolys();
    this->Sphere = this->Dir.filePath("sphere.stl");
    writeSTL(sphere, this->Sphere, true);
    vtkNew<vtkCubeSource> cube;
    this->Cube = this->Dir.filePath("cube.stl");
    writeSTL(cube, this->Cube, false);
  }

  // The mapper keeps ownership of the returned surface. The result is null while the mapper has no
  // input, so call this after a successful Update or check it before use.
  static vtkPolyData* surface(STLActorGenerator& generator)
  {
    return vtkPolyData::SafeDownCast(generator.GetMapper()->GetInput());
  }

  TempDir Dir;
  QString Sphere;
  QString Cube;
  vtkIdType SphereTriangles = 0;
};

TEST(STLActorGenerator, NewGeneratorHasTheDefaultLook)
{
  STLActorGenerator generator;
  EXPECT_TRUE(generator.GetFilePath().isEmpty());
  ASSERT_NE(generator.GetActor(), nullptr);
  ASSERT_NE(generator.GetMapper(), nullptr);
  EXPECT_EQ(generator.GetActor()->GetMapper(), generator.GetMapper());
  // Before the first read the mapper exists but is connected to nothing, so surface() would give
  // null at this point.
  EXPECT_EQ(generator.GetMapper()->GetNumberOfInputConnections(0), 0);
  vtkProperty* property = generator.GetActor()->GetProperty();
  double colour[3];
  property->GetDiffuseColor(colour);
  EXPECT_DOUBLE_EQ(colour[0], 1.0);
  EXPECT_DOUBLE_EQ(colour[1], 1.0);
  EXPECT_DOUBLE_EQ(colour[2], 0.0);
  EXPECT_DOUBLE_EQ(property->GetDiffuse(), 0.8);
  EXPECT_DOUBLE_EQ(property->GetSpecular(), 0.3);
  EXPECT_DOUBLE_EQ(property->GetSpecularPower(), 60.0);
  EXPECT_DOUBLE_EQ(property->GetOpacity(), 1.0);
}

TEST(STLActorGenerator, SetActorColorChangesOnlyColourAndOpacity)
{
  STLActorGenerator generator;
  // The first three arguments are the diffuse colour and the fourth is the opacity. The checks
  // below repeat the default diffuse, specular and specular power values to show that recolouring
  // leaves them alone.
  generator.SetActorColor(1, 0, 0, 0.5);
  vtkProperty* property = generator.GetActor()->GetProperty();
  double colour[3];
  property->GetDiffuseColor(colour);
  EXPECT_DOUBLE_EQ(colour[0], 1.0);
  EXPECT_DOUBLE_EQ(colour[1], 0.0);
  EXPECT_DOUBLE_EQ(colour[2], 0.0);
  EXPECT_DOUBLE_EQ(property->GetOpacity(), 0.5);
  EXPECT_DOUBLE_EQ(property->GetDiffuse(), 0.8);
  EXPECT_DOUBLE_EQ(property->GetSpecular(), 0.3);
  EXPECT_DOUBLE_EQ(property->GetSpecularPower(), 60.0);
}

TEST_F(STLActorGeneratorFiles, ReadsAsciiAndBinaryIntoTheSameActor)
{
  STLActorGenerator generator;
  // Kept from before the first read, so the comparison after the second one shows that reading
  // fills the existing actor instead of replacing it.
  vtkActor* actor = generator.GetActor();
  generator.SetFilePath(this->Sphere);
  EXPECT_EQ(generator.GetFilePath(), this->Sphere);
  // Opened before both reads, so the check at the end covers them together: a successful Update
  // prints nothing to standard output.
  StdoutCapture out;
  ASSERT_TRUE(generator.Update());
  ASSERT_NE(surface(generator), nullptr);
  EXPECT_EQ(surface(generator)->GetNumberOfPolys(), this->SphereTriangles);

  generator.SetFilePath(this->Cube);
  ASSERT_TRUE(generator.Update());
  EXPECT_EQ(generator.GetActor(), actor);
  EXPECT_EQ(generator.GetActor()->GetMapper(), generator.GetMapper());
  EXPECT_EQ(surface(generator)->GetNumberOfPolys(), 12);
  EXPECT_TRUE(out.lines().isEmpty()) << out.text();
}

// Missing, empty, a folder, or not a regular file: the messages, false, nothing changed.
TEST_F(STLActorGeneratorFiles, MissingFileChangesNothing)
{
  STLActorGenerator generator;
  generator.SetFilePath(this->Cube);
  {
    // The capture has its own scope so that it has ended before the loop below starts captures of
    // its own.
    StdoutCapture quiet;
    ASSERT_TRUE(generator.Update());
  }
  // The address shows that the mapper still holds the same object. The polygon count is checked
  // beside it because the same object could also have been emptied or refilled in place.
  vtkPolyData* before = surface(generator);
  const QString fifo = this->Dir.filePath("fifo.stl");
  // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never ends. A
  // generator that opened either without looking at the file type would hang here instead of
  // failing.
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
  for (const QString& path :
    { this->Dir.filePath("none.stl"), QString(), this->Dir.path(), fifo, QString("/dev/zero") })
  {
    generator.SetFilePath(path);
    StdoutCapture out;
    QtMessageCapture qt;
    EXPECT_FALSE(generator.Update());
    EXPECT_EQ(out.lines(), QStringList({ "Read STL file failed!" }));
    EXPECT_EQ(qt.messages(), QStringList({ "File name is  \"" + path + "\"" }));
    EXPECT_EQ(surface(generator), before);
    EXPECT_EQ(surface(generator)->GetNumberOfPolys(), 12);
  }
}

// Files VTK's reader aborts on or misreads: refused with a line naming the file, the surface of
// the earlier read kept.
TEST_F(STLActorGeneratorFiles, MalformedFilesAreRefused)
{
  // An 80-byte header, a little-endian count of 0x7FFFFFFF and one 50-byte triangle make 134
  // bytes. The claimed count would need 84 + 50 * 2147483647 = 107374182434 bytes, the figure
  // quoted in the expected message.
  QByteArray liar(80, 'h');
  liar.append("\xff\xff\xff\x7f", 4);
  liar.append(QByteArray(50, '\0'));
  const QByteArray latin1 =
    "solid " + QByteArray(30, '\xe9') +
    "\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
    "endfacet\nendsolid\n";
  struct Bad
  {
    const char* name;
    QByteArray bytes;
    const char* error;
  };
  const Bad cases[] = {
    { "liar.stl", liar,
      "binary STL of 134 bytes claims 2147483647 triangles, which need 107374182434 bytes" },
    { "latin1.stl", latin1,
      "ASCII STL with non-ASCII characters near its start would be misread as binary" },
    { "empty.stl", "", "file is empty" },
    { "text.stl", "just some words\n", "ASCII STL: does not start with 'solid' (line 1)" },
  };
  STLActorGenerator generator;
  generator.SetFilePath(this->Cube);
  {
    StdoutCapture quiet;
    ASSERT_TRUE(generator.Update());
  }
  for (const Bad& bad : cases)
  {
    const QString path = this->Dir.write(bad.name, bad.bytes);
    generator.SetFilePath(path);
    StdoutCapture out;
    EXPECT_FALSE(generator.Update());
    EXPECT_EQ(out.lines(), QStringList({ "Refused STL file " + path + ": " + bad.error }));
    // The 12 triangles are those of the cube read before the loop, so each refusal must leave them
    // in place for the next case as well.
    EXPECT_EQ(surface(generator)->GetNumberOfPolys(), 12);
  }
}

TEST_F(STLActorGeneratorFiles, NonAsciiPathOpens)
{
  // writeSTL hands this name to VTK as UTF-8, so the generator has to open the file by those same
  // bytes. Accented and Japanese characters together rule out a detour through a single-byte
  // encoding such as Latin-1.
  const QString path = this->Dir.filePath(QString::fromUtf8("pièce ü 部品.stl"));
  vtkNew<vtkCubeSource> cube;
  writeSTL(cube, path, true);
  STLActorGenerator generator;
  generator.SetFilePath(path);
  ASSERT_TRUE(generator.Update());
  EXPECT_EQ(surface(generator)->GetNumberOfPolys(), 12);
}

// The user's view: the actor in a scene shows a yellow surface; recoloured, a red one.
TEST_F(STLActorGeneratorFiles, RendersAYellowSurface)
{
  STLActorGenerator generator;
  generator.SetFilePath(this->Sphere);
  ASSERT_TRUE(generator.Update());
  nori::test::RenderScene scene(300, 300, { 0, 0, 0 });
  scene.Renderer->AddActor(generator.GetActor());
  scene.Renderer->ResetCamera();
  auto image = nori::test::grabImage(scene.Window);
  nori::test::writePng(image, "stl_actor_yellow");
  // The two tests cannot both hold for a pixel: yellow needs green above 120, red needs it below
  // 60. Darkly shaded pixels near the rim match neither, so the counts are smaller than the
  // visible area of the surface.
  const auto yellowish = [](int r, int g, int b) { return r > 120 && g > 120 && b < 60; };
  const auto reddish = [](int r, int g, int b) { return r > 120 && g < 60 && b < 60; };
  const int yellow = nori::test::countPixels(image, yellowish);
  // A tenth of the picture, 9000 pixels, is a loose lower bound that does not depend on exact
  // shading.
  EXPECT_GT(yellow, 300 * 300 / 10);
  EXPECT_EQ(nori::test::countPixels(image, reddish), 0);
  // The background stays black around the sphere.
  EXPECT_EQ(nori::test::pixel(image, 2, 2), (nori::test::Rgb{ 0, 0, 0 }));

  generator.SetActorColor(1, 0, 0, 1);
  image = nori::test::grabImage(scene.Window);
  nori::test::writePng(image, "stl_actor_red");
  // The camera has not moved, so the sphere covers the same area as before. Asking for half of the
  // yellow count leaves room for the different shading of red.
  EXPECT_GT(nori::test::countPixels(image, reddish), yellow / 2);
  EXPECT_EQ(nori::test::countPixels(image, yellowish), 0);

  // Re-reading another file into the same actor changes what the scene shows.
  generator.SetFilePath(this->Cube);
  ASSERT_TRUE(generator.Update());
  // Turning the camera brings more than one face of the cube into view, and ResetCamera then fits
  // the view to the new surface. The cube is still expected in red, because the colour belongs to
  // the actor and not to the file.
  scene.Renderer->GetActiveCamera()->Azimuth(30);
  scene.Renderer->GetActiveCamera()->Elevation(30);
  scene.Renderer->ResetCamera();
  image = nori::test::grabImage(scene.Window);
  nori::test::writePng(image, "stl_actor_cube");
  EXPECT_GT(nori::test::countPixels(image, reddish), 300 * 300 / 10);
}

// Copies share the reader, mapper and actor with their own references.
TEST_F(STLActorGeneratorFiles, CopyOutlivesItsSource)
{
  auto source = std::make_unique<STLActorGenerator>();
  source->SetFilePath(this->Cube);
  ASSERT_TRUE(source->Update());
  STLActorGenerator copy(*source);
  EXPECT_EQ(copy.GetActor(), source->GetActor());
  EXPECT_EQ(copy.GetMapper(), source->GetMapper());
  EXPECT_EQ(copy.GetFilePath(), this->Cube);
  // A weak pointer adds no reference, so it can stay set after the source is destroyed only if the
  // copy holds one itself.
  vtkWeakPointer<vtkActor> actor = copy.GetActor();
  source.reset();
  ASSERT_NE(actor, nullptr);
  // Reading a different file now shows that the shared reader also survived, not just the actor
  // and the surface already loaded.
  copy.SetFilePath(this->Sphere);
  ASSERT_TRUE(copy.Update());
  EXPECT_EQ(surface(copy)->GetNumberOfPolys(), this->SphereTriangles);
}

TEST_F(STLActorGeneratorFiles, SourceSeesWhatItsCopyReads)
{
  STLActorGenerator source;
  {
    // Copied before anything has been read, so the surface the source shows later can only have
    // come through the shared objects. The copy is gone by the time the source is examined.
    STLActorGenerator copy(source);
    copy.SetFilePath(this->Cube);
    ASSERT_TRUE(copy.Update());
    copy.SetActorColor(0, 0, 1, 0.25);
  }
  // The source's path is its own, the VTK objects are shared.
  EXPECT_TRUE(source.GetFilePath().isEmpty());
  EXPECT_EQ(surface(source)->GetNumberOfPolys(), 12);
  EXPECT_DOUBLE_EQ(source.GetActor()->GetProperty()->GetOpacity(), 0.25);
}

TEST_F(STLActorGeneratorFiles, AssignmentReleasesTheOldObjects)
{
  auto target = std::make_unique<STLActorGenerator>();
  vtkWeakPointer<vtkActor> oldActor = target->GetActor();
  vtkWeakPointer<vtkPolyDataMapper> oldMapper = target->GetMapper();
  STLActorGenerator other;
  other.SetFilePath(this->Sphere);
  *target = other;
  // The target held the only references to its first actor and mapper, so taking over those of the
  // other generator must destroy both. A leaked reference would keep these pointers set.
  EXPECT_EQ(oldActor, nullptr);
  EXPECT_EQ(oldMapper, nullptr);
  EXPECT_EQ(target->GetActor(), other.GetActor());
  EXPECT_EQ(target->GetFilePath(), this->Sphere);

  // Assigning through a second name makes this a self-assignment, which must not drop the objects
  // before taking them again.
  STLActorGenerator& alias = *target;
  *target = alias;
  vtkWeakPointer<vtkActor> shared = other.GetActor();
  target.reset();
  ASSERT_NE(shared, nullptr);
  // This is the first read in the test: the assignment copied a path that had been set but not yet
  // loaded.
  ASSERT_TRUE(other.Update());
  EXPECT_EQ(surface(other)->GetNumberOfPolys(), this->SphereTriangles);
}

// Without move operations of its own, a move copies: both generators drive the same actor.
TEST_F(STLActorGeneratorFiles, MoveLeavesBothUsable)
{
  STLActorGenerator source;
  source.SetFilePath(this->Cube);
  STLActorGenerator moved(std::move(source));
  STLActorGenerator assigned;
  // The actor that assigned was created with is replaced here, so all three generators end up on
  // the one source started with. Only assigned is updated.
  assigned = std::move(moved);
  ASSERT_TRUE(assigned.Update());
  EXPECT_EQ(surface(assigned)->GetNumberOfPolys(), 12);
  EXPECT_EQ(source.GetActor(), assigned.GetActor()); // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved.GetActor(), assigned.GetActor());  // NOLINT(bugprone-use-after-move)
}

TEST_F(STLActorGeneratorFiles, LastHolderReleasesEverything)
{
  vtkWeakPointer<vtkActor> actor;
  vtkWeakPointer<vtkPolyDataMapper> mapper;
  {
    auto first = std::make_unique<STLActorGenerator>();
    first->SetFilePath(this->Cube);
    ASSERT_TRUE(first->Update());
    STLActorGenerator second;
    // From here both generators refer to the objects of the first, and those the second was
    // created with are dropped.
    second = *first;
    actor = first->GetActor();
    mapper = first->GetMapper();
    // One holder is left, so the objects must still exist. The second generator dies at the
    // closing brace, and the weak pointers, declared outside the block, must then be null.
    first.reset();
    EXPECT_NE(actor, nullptr);
    EXPECT_NE(mapper, nullptr);
  }
  EXPECT_EQ(actor, nullptr);
  EXPECT_EQ(mapper, nullptr);
}

} // namespace
