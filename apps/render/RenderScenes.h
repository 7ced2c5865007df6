#pragma once

#include "RenderCommand.h"

#include <string>

namespace nori::render
{

class RenderProgress;

// One scene per kind of file, each built from the library's classes in the order a host uses
// them, rendered offscreen and written to options.output. False with ERROR on any failure.
bool renderResultChart(const RenderOptions& options, RenderProgress& progress, std::string& error);
bool renderPatternSurface(
  const RenderOptions& options, RenderProgress& progress, std::string& error);
bool renderPatternPolar(const RenderOptions& options, RenderProgress& progress, std::string& error);
bool renderSmithChart(const RenderOptions& options, RenderProgress& progress, std::string& error);
// With a CONTROLLER of several processes, every process calls it: each reads its share of the
// pieces and process 0 draws what the others send.
bool renderDataset(const RenderOptions& options, RenderProgress& progress, std::string& error,
  vtkMultiProcessController* controller = nullptr);
bool renderStl(const RenderOptions& options, RenderProgress& progress, std::string& error);
// A network file: the Smith chart of its reflections, or an XY chart of its parameters in dB,
// phase, VSWR or group delay (options.view), for the parameters in options.params.
bool renderNetwork(const RenderOptions& options, RenderProgress& progress, std::string& error);

} // namespace nori::render
