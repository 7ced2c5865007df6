#pragma once

#include "noriExport.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <string>
#include <vector>

class vtkAlgorithm;
class vtkCallbackCommand;
class vtkCommand;
class vtkObject;

namespace nori
{

/**
 * Keeps the errors and warnings VTK raises while one reader runs, instead of letting VTK print
 * them: those of the algorithm itself, of its executive and, for an XML reader, of the XML
 * parser it makes. A refusal is then the one line of the library's message, and readers on
 * several threads never share VTK's output window. Host sequence: make one per reader, Run (or
 * the reader's Update), then Failed and Message.
 */
class NORI_EXPORT VTKMessageCatcher
{
public:
  /// Observes ALGORITHM (which must outlive this object) until this object dies.
  explicit VTKMessageCatcher(vtkAlgorithm* algorithm);
  ~VTKMessageCatcher();
  VTKMessageCatcher(const VTKMessageCatcher&) = delete;
  VTKMessageCatcher& operator=(const VTKMessageCatcher&) = delete;

  /// True once an error was raised.
  bool Failed() const;
  /// The first error as one printable line: VTK's "ERROR: In file, line n" and "class (0x...):"
  /// prefixes dropped, white space folded and bytes that are not text escaped
  /// (MessageText::OneLine); empty when there was none.
  std::string Message() const;
  /// Every error and warning caught, as VTK wrote them, in order.
  const std::vector<std::string>& Messages() const;

  /// Updates ALGORITHM, catching what VTK reports or throws; false with ERROR (one line) when
  /// it raised an error or threw.
  static bool Run(vtkAlgorithm* algorithm, std::string& error);

private:
  void Observe(vtkObject* object);
  static void Catch(vtkObject* caller, unsigned long event, void* client, void* call);

  vtkNew<vtkCallbackCommand> Callback;
  std::vector<std::pair<vtkSmartPointer<vtkObject>, unsigned long>> Observed;
  // An XML reader's parser and inner reader observers before this one, given back at the end.
  vtkSmartPointer<vtkObject> XMLReader;
  vtkSmartPointer<vtkCommand> PreviousParserObserver;
  vtkSmartPointer<vtkCommand> PreviousReaderObserver;
  std::vector<std::string> Caught;
  std::string FirstError;
};

} // namespace nori
