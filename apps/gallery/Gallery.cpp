/*
 * Writes text files and rendered images into an output folder and lays them out as one HTML page.
 * Each successful addText or addRender writes its file first and then appends an entry. writeIndex
 * walks these entries, so it has to run after the last of them. An entry's family is not stored
 * but worked out from its file name prefix, which decides both the headings and the grouping.
 * Failures go to stderr and set a flag that stays set, so a caller can carry on and still report
 * the failure at the end.
 */
#include "Gallery.h"

#include "LibraryOutput.h"
#include "OffscreenImage.h"

#include <vtkImageData.h>
#include <vtkRenderWindow.h>

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>

namespace nori::gallery
{
namespace
{
// Makes text fit for element content and for double-quoted attributes; single quotes pass through,
// so attributes on the page must use double quotes. Working character by character keeps the
// ampersands it inserts from being escaped again.
std::string htmlEscape(const std::string& text)
{
  std::string out;
  for (char c : text)
  {
    switch (c)
    {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The size test has to come first: with a suffix longer than the text, the unsigned subtraction
// would wrap around.
bool endsWith(const std::string& text, const std::string& suffix)
{
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

Gallery::Gallery(std::string outputDir, std::string dataDir)
  : OutputDir(std::move(outputDir))
  , DataDir(std::move(dataDir))
{
  // Reads the member because the parameter has already been moved from. Missing parent folders are
  // created too, and an existing folder is fine.
  QDir().mkpath(QString::fromStdString(this->OutputDir));
}

bool Gallery::addText(const std::string& file, const std::string& text, const std::string& title,
  const std::string& calls, const std::string& caption)
{
  std::ofstream out(this->outputPath(file), std::ios::binary);
  out << text;
  // One test after the insertion covers a file that could not be opened as well as a failed write.
  // The entry is added only past this point, so a failed file is not listed.
  if (!out)
  {
    this->fail("cannot write " + this->outputPath(file));
    return false;
  }
  this->Entries.push_back({ file, title, calls, caption });
  app::LibraryOutput::programOut() << "wrote " << this->outputPath(file) << std::endl;
  return true;
}

bool Gallery::addRender(vtkRenderWindow* window, const std::string& file, const std::string& title,
  const std::string& calls, const std::string& caption)
{
  std::string error;
  vtkSmartPointer<vtkImageData> image;
  // The rendered image is handed back as well as written, so the thumbnail can be scaled from it
  // without rendering again.
  if (!app::renderToPng(window, this->outputPath(file), error, &image))
  {
    this->fail(error);
    return false;
  }
  if (this->ThumbnailWidth > 0)
  {
    QDir().mkpath(QString::fromStdString(this->outputPath("thumbnails")));
    if (!app::writePng(app::scaledToWidth(image, this->ThumbnailWidth),
          this->outputPath("thumbnails/" + file), error))
    {
      // A failed thumbnail marks the gallery as failed, but the entry is still listed and the call
      // returns true, because the full-size picture was written.
      this->fail(error);
    }
  }
  this->Entries.push_back({ file, title, calls, caption });
  app::LibraryOutput::programOut() << "wrote " << this->outputPath(file) << std::endl;
  return true;
}

void Gallery::fail(const std::string& what)
{
  std::cerr << "gallery: " << what << std::endl;
  this->Failed = true;
}

namespace
{
// The family of classes an entry belongs to, from the prefix its section gives the file name.
struct Family
{
  const char* prefix;
  const char* anchor;
  const char* heading;
};

// The first matching prefix wins, so a prefix that begins with another one must stand before it.
// Rows may share an anchor: files starting with "delimited" and "tabular" end up under one
// heading.
const Family families[] = { { "delimited", "tabular", "Tabular text input" },
  { "tabular", "tabular", "Tabular text input" }, { "chart", "chart", "XY charts" },
  { "pattern", "pattern", "Far-field patterns" }, { "smith", "smith", "Smith chart" },
  { "dataset", "dataset", "Datasets and STL" }, { "field", "field", "Field display" },
  { "cutter", "cutter", "Widget cutter" } };

const Family& familyOf(const std::string& file)
{
  // Static, like the table, because the reference is returned and writeIndex keeps pointers to it.
  static const Family other = { "", "other", "More" };
  for (const Family& family : families)
  {
    // Compares only the start of the name, so "cutter_plane_cut.txt" matches "cutter". A name
    // shorter than the prefix just compares unequal.
    if (file.compare(0, std::strlen(family.prefix), family.prefix) == 0)
    {
      return family;
    }
  }
  return other;
}
} // namespace

bool Gallery::writeIndex() const
{
  std::ofstream out(this->outputPath("index.html"), std::ios::binary);
  out
    << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>noriPostProcessing "
       "gallery</title>\n<style>\n"
       "body{font-family:sans-serif;margin:0;background:#f6f6f4;color:#222}\n"
       "header{background:#2b3440;color:#fff;padding:1.2em 2em}\n"
       "header h1{margin:0 0 .3em 0;font-size:1.6em}header p{margin:0;color:#cfd6df}\n"
       "nav{padding:.6em 2em;background:#fff;border-bottom:1px solid #ddd;position:sticky;top:0}\n"
       "nav a{margin-right:1.2em;color:#2456a6;text-decoration:none}\n"
       "main{padding:0 2em 2em 2em}h2{margin:1.4em 0 .6em 0;border-bottom:2px solid #ccd}\n"
       ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(460px,1fr));gap:1.2em}\n"
       ".entry{background:#fff;border:1px solid #ddd;border-radius:4px;padding:1em}\n"
       ".entry h3{margin:0 0 .6em 0;font-size:1.05em}\n"
       "img{width:100%;height:auto;border:1px solid #eee}\n"
       "pre{max-height:300px;overflow:auto;background:#f4f4f4;padding:.5em;font-size:.8em}\n"
       ".calls{font-family:monospace;font-size:.85em;background:#eef2f8;padding:.4em;"
       "border-radius:3px;word-break:break-word}\n"
       ".caption{font-size:.92em;line-height:1.4}\n"
       "</style></head><body>\n"
       "<header><h1>noriPostProcessing gallery</h1><p>What each family of classes draws from "
       "the bundled sample data. Under each picture: the class and calls that drew it, and what "
       "it shows.</p></header>\n";

  // Families in the order their sections ran, each entry under its family.
  std::vector<const Family*> order;
  for (const GalleryEntry& entry : this->Entries)
  {
    const Family* family = &familyOf(entry.file);
    // Compares anchors, not pointers: two table rows can share one anchor, and comparing pointers
    // would print that heading and all its entries twice.
    const bool seen = std::any_of(order.begin(), order.end(),
      [&](const Family* f) { return std::strcmp(f->anchor, family->anchor) == 0; });
    if (!seen)
    {
      order.push_back(family);
    }
  }
  out << "<nav>";
  for (const Family* family : order)
  {
    out << "<a href=\"#" << family->anchor << "\">" << family->heading << "</a>";
  }
  out << "</nav>\n<main>\n";
  for (const Family* family : order)
  {
    out << "<h2 id=\"" << family->anchor << "\">" << family->heading
        << "</h2>\n<div class=\"grid\">\n";
    // Scans all entries again for each family, which keeps them in the order they were added
    // within a heading.
    for (const GalleryEntry& entry : this->Entries)
    {
      if (std::strcmp(familyOf(entry.file).anchor, family->anchor) != 0)
      {
        continue;
      }
      out << "<div class=\"entry\"><h3>" << htmlEscape(entry.title) << "</h3>\n";
      if (endsWith(entry.file, ".png"))
      {
        out << "<a href=\"" << htmlEscape(entry.file) << "\"><img src=\"" << htmlEscape(entry.file)
            << "\" alt=\"" << htmlEscape(entry.title) << "\"></a>\n";
      }
      else
      {
        // Anything that is not a PNG is read back from the output folder as text. A file that
        // cannot be opened gives an empty preview.
        std::ifstream in(this->outputPath(entry.file), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The preview is cut before escaping, so the cut cannot fall inside an escape sequence. A
        // file of 4000 bytes is shown whole, one of 4001 is cut; the link below it leads to the
        // full file.
        if (text.size() > 4000)
        {
          text = text.substr(0, 4000) + "\n...";
        }
        out << "<pre>" << htmlEscape(text) << "</pre>\n<a href=\"" << htmlEscape(entry.file)
            << "\">" << htmlEscape(entry.file) << "</a>\n";
      }
      out << "<p class=\"calls\">" << htmlEscape(entry.calls) << "</p>\n<p class=\"caption\">"
          << htmlEscape(entry.caption) << "</p></div>\n";
    }
    out << "</div>\n";
  }
  out << "</main></body></html>\n";
  // A stream's error state persists, so this single test also reports a failed open or an earlier
  // failed insertion.
  return static_cast<bool>(out);
}

} // namespace nori::gallery
