/*
 * Collects text files and rendered images in one output directory and builds an HTML page that
 * shows them. addText and addRender each write a file and append an entry, and writeIndex walks
 * those entries in insertion order, so it belongs after the last add. Text is read back from disk
 * at that point, while an image is referenced by its file name. Both add methods report trouble
 * through fail, which prints the reason and sets a flag that no method here clears.
 */
#include "Gallery.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstring>
#include <fstream>
#include <iostream>

namespace nori::gallery
{
namespace
{
// Builds a fresh string in one pass, so the ampersand that starts a replacement is not itself
// escaped again. Double quotes are replaced because writeIndex puts results inside double-quoted
// attributes; single quotes pass through unchanged.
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

bool endsWith(const std::string& text, const std::string& suffix)
{
  // The length test has to come first: for a text shorter than the suffix the unsigned subtraction
  // would wrap around.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

Gallery::Gallery(std::string outputDir, std::string dataDir)
  : OutputDir(std::move(outputDir))
  , DataDir(std::move(dataDir))
{
  QDir().mkpath(QString::fromStdString(this->OutputDir));
}

bool Gallery::addText(const std::string& file, const std::string& text, const std::string& title,
  const std::string& calls, const std::string& caption)
{
  std::ofstream out(this->outputPath(file), std::ios::binary);
  out << text;
  // A failed open also leaves the stream in a failed state, so this one test covers a bad path as
  // well as a failed write.
  if (!out)
  {
    this->fail("cannot write " + this->outputPath(file));
    return false;
  }
  this->Entries.push_back({ file, title, calls, caption });
  std::cout << "wrote " << this->outputPath(file) << std::endl;
  return true;
}

bool Gallery::addRender(vtkRenderWindow* window, const std::string& file, const std::string& title,
  const std::string& calls, const std::string& caption)
{
  // These settings must precede Render, because that frame is the one grabbed below.
  window->SetMultiSamples(0);
  window->OffScreenRenderingOn();
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  // RGB gives three bytes per pixel, which the stride of 3 in the blank check relies on.
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkImageData* image = grab->GetOutput();
  const auto* pixels = static_cast<const unsigned char*>(image->GetScalarPointer());
  const vtkIdType count = image->GetNumberOfPoints();
  bool blank = true;
  // Compares pixels with the first one and stops at the first difference. A picture of one uniform
  // colour therefore counts as blank whatever the colour, and so does a single pixel.
  for (vtkIdType i = 1; i < count && blank; ++i)
  {
    blank = std::memcmp(pixels, pixels + 3 * i, 3) == 0;
  }
  if (count == 0 || blank)
  {
    this->fail("refusing to write a blank image for " + file);
    return false;
  }
  vtkNew<vtkPNGWriter> writer;
  writer->SetFileName(this->outputPath(file).c_str());
  writer->SetInputData(image);
  writer->Write();
  this->Entries.push_back({ file, title, calls, caption });
  std::cout << "wrote " << this->outputPath(file) << std::endl;
  return true;
}

void Gallery::fail(const std::string& what)
{
  std::cerr << "gallery: " << what << std::endl;
  this->Failed = true;
}

bool Gallery::writeIndex() const
{
  std::ofstream out(this->outputPath("index.html"), std::ios::binary);
  out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>noriPostProcessing "
         "gallery</title>\n<style>body{font-family:sans-serif;margin:2em;background:#fafafa}"
         ".entry{display:inline-block;vertical-align:top;margin:1em;padding:1em;background:#fff;"
         "border:1px solid #ddd;max-width:640px}img{max-width:600px}pre{max-height:300px;"
         "overflow:auto;background:#f4f4f4;padding:.5em}code{color:#333}</style></head><body>\n"
         "<h1>noriPostProcessing gallery</h1>\n";
  for (const GalleryEntry& entry : this->Entries)
  {
    out << "<div class=\"entry\"><h2>" << htmlEscape(entry.title) << "</h2>\n";
    if (endsWith(entry.file, ".png"))
    {
      out << "<img src=\"" << htmlEscape(entry.file) << "\" alt=\"" << htmlEscape(entry.title)
          << "\">\n";
    }
    else
    {
      std::ifstream in(this->outputPath(entry.file), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The cut is made before escaping, so it cannot split an escape sequence. A text of 4001
      // bytes loses its last byte and gains the line of dots.
      if (text.size() > 4000)
      {
        text = text.substr(0, 4000) + "\n...";
      }
      out << "<pre>" << htmlEscape(text) << "</pre>\n<a href=\"" << htmlEscape(entry.file) << "\">"
          << htmlEscape(entry.file) << "</a>\n";
    }
    out << "<p><code>" << htmlEscape(entry.calls) << "</code></p>\n<p>" << htmlEscape(entry.caption)
        << "</p></div>\n";
  }
  out << "</body></html>\n";
  return static_cast<bool>(out);
}

} // namespace nori::gallery
