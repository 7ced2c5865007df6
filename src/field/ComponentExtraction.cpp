#include "ComponentExtraction.h"

#include <vtkArrayDispatch.h>
#include <vtkDataArray.h>
#include <vtkDataArrayRange.h>
#include <vtkDoubleArray.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <iostream>
#include <string>

namespace
{

// Typed walk over the source: one pass, no virtual call per value for the common array types.
struct ExtractWorker
{
  int Component = 0;
  double* Out = nullptr;

  template<typename ArrayT>
  void operator()(ArrayT* source)
  {
    const auto tuples = vtk::DataArrayTupleRange(source);
    double* out = this->Out;
    if (this->Component >= 0)
    {
      const int c = this->Component;
      for (const auto tuple : tuples)
      {
        *out++ = static_cast<double>(tuple[c]);
      }
      return;
    }
    for (const auto tuple : tuples)
    {
      double sum = 0.0;
      for (const auto value : tuple)
      {
        const double v = static_cast<double>(value);
        sum += v * v;
      }
      *out++ = std::sqrt(sum);
    }
  }
};

std::string componentName(int component)
{
  switch (component)
  {
    case -1:
      return "Magnitude";
    case 0:
      return "X";
    case 1:
      return "Y";
    case 2:
      return "Z";
    default:
      return std::to_string(component);
  }
}

} // namespace

namespace nori
{

bool ExtractSingleComponent(vtkDataArray* source, int component, vtkDoubleArray* output)
{
  if (!source || !output)
  {
    return false;
  }
  const int nComponents = source->GetNumberOfComponents();
  std::cout << " nComponents = " << nComponents << std::endl;
  if (component < -1 || component >= nComponents)
  {
    return false;
  }
  const vtkIdType nTuples = source->GetNumberOfTuples();
  std::cout << " nTuples = " << nTuples << std::endl;
  if (component >= 0)
  {
    std::cout << "extract comp =  " << component << std::endl;
  }
  else
  {
    std::cout << "magnitude " << std::endl;
  }

  // Written straight into OUTPUT; a temporary is needed only when OUTPUT is the source itself.
  vtkSmartPointer<vtkDoubleArray> temporary;
  vtkDoubleArray* target = output;
  if (static_cast<vtkDataArray*>(output) == source)
  {
    temporary = vtkSmartPointer<vtkDoubleArray>::New();
    target = temporary;
  }
  target->SetNumberOfComponents(1);
  target->SetNumberOfTuples(nTuples);

  ExtractWorker worker;
  worker.Component = component;
  worker.Out = target->GetPointer(0);
  if (!vtkArrayDispatch::Dispatch::Execute(source, worker))
  {
    // Array types outside the dispatch list (bit arrays, implicit arrays) take the generic path.
    worker(source);
  }
  target->SetName(componentName(component).c_str());
  target->Modified();
  if (temporary)
  {
    output->DeepCopy(temporary);
  }
  return true;
}

} // namespace nori
