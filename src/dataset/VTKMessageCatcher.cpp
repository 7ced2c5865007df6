/*
 * Collects the error and warning events of one VTK algorithm through a single callback that is
 * registered on the algorithm, its executive and, for XML readers, the inner parser and reader.
 * Each event's text is stored as it came, and the first error is also cut down to one line, which
 * doubles as the failure flag. Destruction takes the callback off again and gives an XML reader
 * its former observers back.
 */
#include "VTKMessageCatcher.h"

#include "MessageText.h"

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkExecutive.h>
#include <vtkXMLReader.h>

#include <exception>

namespace nori
{
namespace
{

// VTK's text is "ERROR: In FILE, line N\nCLASS (0xADDRESS): MESSAGE\n\n"; the message alone.
std::string messageOf(const std::string& text)
{
  std::string rest = text;
  if (rest.compare(0, 10, "ERROR: In ") == 0 || rest.compare(0, 12, "Warning: In ") == 0)
  {
    const std::size_t eol = rest.find('\n');
    rest = eol == std::string::npos ? std::string() : rest.substr(eol + 1);
  }
  // "vtkFoo (0x1f): bad header" becomes "bad header". The address must follow the very first word,
  // so a message that merely mentions an address further on is kept whole.
  const std::size_t open = rest.find(" (0x");
  const std::size_t close = open == std::string::npos ? open : rest.find("): ", open);
  if (close != std::string::npos && rest.find_first_of(" \n") == open)
  {
    rest = rest.substr(close + 3);
  }
  return rest;
}

} // namespace

VTKMessageCatcher::VTKMessageCatcher(vtkAlgorithm* algorithm)
{
  this->Callback->SetClientData(this);
  this->Callback->SetCallback(&VTKMessageCatcher::Catch);
  this->Observe(algorithm);
  this->Observe(algorithm->GetExecutive());
  if (auto* xml = vtkXMLReader::SafeDownCast(algorithm))
  {
    // The parser is made anew for every read; the reader hands it this observer each time.
    this->XMLReader = xml;
    // The former observers have to be fetched before the two setters below replace them.
    this->PreviousParserObserver = xml->GetParserErrorObserver();
    this->PreviousReaderObserver = xml->GetReaderErrorObserver();
    xml->SetParserErrorObserver(this->Callback);
    xml->SetReaderErrorObserver(this->Callback);
  }
}

VTKMessageCatcher::~VTKMessageCatcher()
{
  // The callback carries a bare pointer to this object, so no registration may outlive it. The
  // list holds its objects by smart pointer, so they still exist here.
  for (const auto& observed : this->Observed)
  {
    observed.first->RemoveObserver(observed.second);
  }
  if (auto* xml = vtkXMLReader::SafeDownCast(this->XMLReader))
  {
    xml->SetParserErrorObserver(this->PreviousParserObserver);
    xml->SetReaderErrorObserver(this->PreviousReaderObserver);
  }
}

void VTKMessageCatcher::Observe(vtkObject* object)
{
  if (!object)
  {
    return;
  }
  this->Observed.emplace_back(object, object->AddObserver(vtkCommand::ErrorEvent, this->Callback));
  this->Observed.emplace_back(
    object, object->AddObserver(vtkCommand::WarningEvent, this->Callback));
}

void VTKMessageCatcher::Catch(vtkObject*, unsigned long event, void* client, void* call)
{
  auto* self = static_cast<VTKMessageCatcher*>(client);
  const std::string text = call ? static_cast<const char*>(call) : "";
  self->Caught.push_back(text);
  if (event == vtkCommand::ErrorEvent && self->FirstError.empty())
  {
    // Later errors are often consequences of the first, so they go to the full list only.
    self->FirstError = MessageText::OneLine(messageOf(text));
    if (self->FirstError.empty())
    {
      // Failed tells an error by this text not being empty, so an error whose text folds to
      // nothing still needs words here.
      self->FirstError = "VTK's reader failed";
    }
  }
}

bool VTKMessageCatcher::Failed() const
{
  return !this->FirstError.empty();
}

std::string VTKMessageCatcher::Message() const
{
  return this->FirstError;
}

const std::vector<std::string>& VTKMessageCatcher::Messages() const
{
  return this->Caught;
}

bool VTKMessageCatcher::Run(vtkAlgorithm* algorithm, std::string& error)
{
  VTKMessageCatcher catcher(algorithm);
  try
  {
    algorithm->Update();
  }
  catch (const std::exception& e)
  {
    // The exception's text wins over an error caught before it. On every way out the local
    // catcher's destructor restores the algorithm's observers.
    error = MessageText::OneLine(e.what());
    return false;
  }
  if (catcher.Failed())
  {
    error = catcher.Message();
    return false;
  }
  return true;
}

} // namespace nori
