#pragma once

// What the library's classes print on their own (standard output, Qt's debug and warning
// messages, VTK's output window) is not a program's output. While a LibraryOutput lives, every
// such line is taken from its channel and handed to one sink: standard error for a tool run with
// --verbose, the viewer's messages pane, or nowhere.

#include <functional>
#include <ostream>
#include <string>

namespace nori::app
{

class LibraryOutput
{
public:
  // Called once per line, without its newline, possibly from a worker thread; an empty sink
  // drops the lines. A sink writes neither to std::cout nor through Qt's messages, which it holds.
  using Sink = std::function<void(const std::string& line)>;

  explicit LibraryOutput(Sink sink);
  // Restores the channels as they were; a line left without its newline is passed on first.
  ~LibraryOutput();
  LibraryOutput(const LibraryOutput&) = delete;
  LibraryOutput& operator=(const LibraryOutput&) = delete;

  // The sink of a command-line tool: each line to standard error when VERBOSE, else none.
  static Sink standardError(bool verbose);

  // The program's own standard output, which a guard never takes: a tool writes its results and
  // progress lines here while the library's lines are held.
  static std::ostream& programOut();

private:
  struct Channels;
  Channels* Held;
};

} // namespace nori::app
