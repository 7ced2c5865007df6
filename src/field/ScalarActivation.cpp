/*
 * Makes an array of a dataset's attributes its active scalars, first reducing an array of several
 * components to a single one through the caller's extract function. ActivateScalarAttribute looks
 * the array up with FindDataArray and passes it to ActivateScalars, which may add a new array and
 * report it through extracted and extractedIndex. RemoveArrayByIdentity can take such an array out
 * again.
 */
#include "ScalarActivation.h"

#include <vtkDataArray.h>
#include <vtkDataSetAttributes.h>
#include <vtkDoubleArray.h>
#include <vtkSmartPointer.h>

#include <iostream>
#include <string>

namespace nori
{

namespace
{

// A name for an extracted array that does not replace one of the host's arrays: AddArray
// replaces by name, so "X" would otherwise overwrite (and later remove) a host array "X".
std::string freeArrayName(vtkDataSetAttributes* data, const std::string& wanted)
{
  std::string name = wanted;
  // With "X" and "X_1" present, the result is "X_2". GetAbstractArray also sees arrays that are
  // not numeric, whose names count as taken too.
  for (int n = 1; data->GetAbstractArray(name.c_str()); ++n)
  {
    name = wanted + "_" + std::to_string(n);
  }
  return name;
}

} // namespace

vtkDataArray* FindDataArray(vtkDataSetAttributes* data, int index)
{
  vtkDataArray* array = nullptr;
  if (data && index >= 0 && index < data->GetNumberOfArrays())
  {
    // Null for an array that is not numeric, so a valid index can still end in the message below.
    array = data->GetArray(index);
  }
  if (!array)
  {
    std::cout << "Error! Index illegal!" << std::endl;
  }
  return array;
}

vtkDataArray* ActivateScalars(vtkDataSetAttributes* data, int index, vtkDataArray* array,
  int component, const ComponentExtractor& extract, vtkWeakPointer<vtkDataArray>& extracted,
  int& extractedIndex)
{
  const int nComponents = array->GetNumberOfComponents();
  // Nothing is extracted here: component is ignored, and extracted and extractedIndex keep their
  // earlier values.
  if (nComponents == 1)
  {
    data->SetActiveAttribute(index, vtkDataSetAttributes::SCALARS);
    return array;
  }
  // For three components, -1 to 2 pass; what -1 yields is left to extract.
  if (component < -1 || component >= nComponents)
  {
    std::cout << "Error! Extracting component index is " << component
              << ", current array component is " << nComponents << std::endl;
    return nullptr;
  }
  vtkSmartPointer<vtkDoubleArray> single = vtkSmartPointer<vtkDoubleArray>::New();
  if (!extract(array, component, single))
  {
    std::cout << "Extract component failed!" << std::endl;
    return nullptr;
  }
  // The name must be settled before AddArray, and extract must have set one, since a null name
  // cannot become a std::string.
  single->SetName(freeArrayName(data, single->GetName()).c_str());
  extractedIndex = data->AddArray(single);
  data->SetActiveAttribute(extractedIndex, vtkDataSetAttributes::SCALARS);
  // DATA holds the new array now; the caller only remembers it.
  extracted = single.GetPointer();
  return single;
}

vtkDataArray* ActivateScalarAttribute(bool knownType, vtkDataSetAttributes* data, int index,
  int component, const ComponentExtractor& extract, vtkWeakPointer<vtkDataArray>& extracted,
  int& extractedIndex, vtkDataArray*& found)
{
  // Cleared first, so a non-null found with a null result means the array exists but its
  // activation failed.
  found = nullptr;
  if (!knownType)
  {
    std::cout << "Wrong structure type" << std::endl;
    return nullptr;
  }
  found = FindDataArray(data, index);
  return found ? ActivateScalars(data, index, found, component, extract, extracted, extractedIndex)
               : nullptr;
}

int RemoveArrayByIdentity(vtkDataSetAttributes* data, vtkDataArray* array)
{
  if (!data || !array)
  {
    return -1;
  }
  // Matching by pointer spares another array of the same name, and does not depend on a remembered
  // index, which shifts when an earlier array is removed.
  for (int i = 0; i < data->GetNumberOfArrays(); ++i)
  {
    if (data->GetAbstractArray(i) == array)
    {
      data->RemoveArray(i);
      return i;
    }
  }
  return -1;
}

} // namespace nori
