#pragma once

#include <string>
#include <vector>

class vtkRenderWindow;

namespace nori::gallery
{

// One item of the gallery page: an image or a text file written into the output folder.
struct GalleryEntry
{
  std::string file;    // file name inside the output folder
  std::string title;   // what it shows
  std::string calls;   // the class and calls that drew it
  std::string caption; // a short explanation
};

// Collects what the sections write and lays the page out at the end.
class Gallery
{
public:
  Gallery(std::string outputDir, std::string dataDir);

  std::string dataPath(const std::string& name) const { return this->DataDir + "/" + name; }
  std::string outputPath(const std::string& name) const { return this->OutputDir + "/" + name; }

  // Writes TEXT to FILE in the output folder and lists it on the page.
  bool addText(const std::string& file, const std::string& text, const std::string& title,
    const std::string& calls, const std::string& caption);

  // Renders WINDOW offscreen, refuses a blank (single-colour) image, writes FILE (PNG) and lists
  // it.
  bool addRender(vtkRenderWindow* window, const std::string& file, const std::string& title,
    const std::string& calls, const std::string& caption);

  // Also writes every image scaled to WIDTH pixels wide into the folder thumbnails/ (0: none).
  void setThumbnailWidth(int width) { this->ThumbnailWidth = width; }

  // Reports a section failure; the gallery exits non-zero at the end.
  void fail(const std::string& what);
  bool failed() const { return this->Failed; }

  // Writes index.html listing every entry.
  bool writeIndex() const;

private:
  std::string OutputDir;
  std::string DataDir;
  std::vector<GalleryEntry> Entries;
  bool Failed = false;
  int ThumbnailWidth = 0;
};

void runDelimitedGallery(Gallery& gallery);
void runTabularGallery(Gallery& gallery);
void runChartGallery(Gallery& gallery);
void runPatternGallery(Gallery& gallery);
void runSolverGallery(Gallery& gallery);
void runSmithGallery(Gallery& gallery);
void runNetworkGallery(Gallery& gallery);
void runDatasetGallery(Gallery& gallery);
// Needs the dataset subsystem's reader as well as the field classes.
void runRectilinearGallery(Gallery& gallery);
void runFieldGallery(Gallery& gallery);
void runCutterGallery(Gallery& gallery);

} // namespace nori::gallery
