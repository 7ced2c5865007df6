/*
 * Runs ExtractSingleComponent on arrays of several value types and checks the one-component double
 * array it fills, its return value and the lines it prints. An index from 0 up copies that
 * component, and -1 gives the Euclidean norm of each tuple. Successful cases build a source, start
 * a StdoutCapture, make the call and compare the output with values read back through
 * GetComponent, independently of the extraction's own arithmetic. Other cases cover refused
 * arguments, an output that already holds data, output and source being one array, an empty
 * source, a bit array and non-finite values.
 */
#include "ComponentExtraction.h"

#include "FieldGraphGeneratorTestData.h"
#include "OutputCapture.h"

#include <vtkBitArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkShortArray.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

using nori::ExtractSingleComponent;
using nori::test::StdoutCapture;

// A source of the given type with TUPLES tuples of N components; value (i, c) = i * N + c - 7,
// so that negative values and every component differ.
template<typename ArrayT>
vtkSmartPointer<vtkDataArray> makeSource(int n, vtkIdType tuples)
{
  auto array = vtkSmartPointer<ArrayT>::New();
  array->SetName("source");
  // The component count must be set before the tuple count, because SetNumberOfTuples sizes the
  // storage as tuples times components. It leaves the new values uninitialised, so the loops below
  // have to write each slot.
  array->SetNumberOfComponents(n);
  array->SetNumberOfTuples(tuples);
  for (vtkIdType i = 0; i < tuples; ++i)
  {
    for (int c = 0; c < n; ++c)
    {
      // With n = 3, tuple 0 is (-7, -6, -5) and tuple 2 is (-1, 0, 1). Small whole numbers convert
      // exactly to the integer and floating types used here, so the tests can compare without a
      // rounding allowance for the source.
      array->SetComponent(i, c, static_cast<double>(i * n + c) - 7.0);
    }
  }
  return array;
}

struct ExtractionCase
{
  const char* label;
  // A pointer to a makeSource instantiation lets each row choose its array type at run time while
  // the test body stays untemplated.
  vtkSmartPointer<vtkDataArray> (*make)(int, vtkIdType);
  int components;
  int component;
  const char* expectedName;
};

class ComponentExtractionCases : public ::testing::TestWithParam<ExtractionCase>
{
};

TEST_P(ComponentExtractionCases, CopiesTheComponentOrTheNormOfEveryTuple)
{
  const ExtractionCase& c = GetParam();
  const vtkIdType tuples = 23;
  vtkSmartPointer<vtkDataArray> source = c.make(c.components, tuples);
  vtkNew<vtkDoubleArray> output;

  // The capture must start before the call, since the printed lines are part of the expected
  // result.
  StdoutCapture capture;
  ASSERT_TRUE(ExtractSingleComponent(source, c.component, output));

  EXPECT_EQ(output->GetNumberOfComponents(), 1);
  ASSERT_EQ(output->GetNumberOfTuples(), tuples);
  EXPECT_STREQ(output->GetName(), c.expectedName);
  for (vtkIdType i = 0; i < tuples; ++i)
  {
    // The reference value is worked out in double from the source. For the two-component short
    // array, tuple 0 is (-7, -6), so the norm is sqrt(49 + 36) = sqrt(85), about 9.22.
    double expected = 0.0;
    if (c.component >= 0)
    {
      expected = source->GetComponent(i, c.component);
    }
    else
    {
      for (int k = 0; k < c.components; ++k)
      {
        expected += source->GetComponent(i, k) * source->GetComponent(i, k);
      }
      expected = std::sqrt(expected);
    }
    EXPECT_DOUBLE_EQ(output->GetValue(i), expected) << "tuple " << i;
  }
  // The texts are compared exactly, so the leading spaces, the double space after "comp =" and the
  // trailing space after "magnitude" all matter.
  const QStringList expectedLines = { QString(" nComponents = %1").arg(c.components),
    QString(" nTuples = %1").arg(tuples),
    c.component >= 0 ? QString("extract comp =  %1").arg(c.component) : QString("magnitude ") };
  EXPECT_EQ(capture.lines(), expectedLines);
  // The source is read, never changed.
  EXPECT_EQ(source->GetNumberOfComponents(), c.components);
  EXPECT_STREQ(source->GetName(), "source");
}

// The rows expect X, Y and Z for components of arrays with up to three components, and the decimal
// index for the 9- and 12-component ones. Each label becomes part of a test name, so it must be
// unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllTypesAndComponents, ComponentExtractionCases,
  ::testing::Values(ExtractionCase{ "DoubleX", &makeSource<vtkDoubleArray>, 3, 0, "X" },
    ExtractionCase{ "DoubleY", &makeSource<vtkDoubleArray>, 3, 1, "Y" },
    ExtractionCase{ "DoubleZ", &makeSource<vtkDoubleArray>, 3, 2, "Z" },
    ExtractionCase{ "DoubleMagnitude", &makeSource<vtkDoubleArray>, 3, -1, "Magnitude" },
    ExtractionCase{ "FloatY", &makeSource<vtkFloatArray>, 3, 1, "Y" },
    ExtractionCase{ "FloatMagnitude", &makeSource<vtkFloatArray>, 3, -1, "Magnitude" },
    ExtractionCase{ "IntZ", &makeSource<vtkIntArray>, 3, 2, "Z" },
    ExtractionCase{ "ShortMagnitude", &makeSource<vtkShortArray>, 2, -1, "Magnitude" },
    ExtractionCase{ "TensorThree", &makeSource<vtkDoubleArray>, 9, 3, "3" },
    ExtractionCase{ "TensorEight", &makeSource<vtkFloatArray>, 9, 8, "8" },
    ExtractionCase{ "TensorMagnitude", &makeSource<vtkDoubleArray>, 9, -1, "Magnitude" },
    ExtractionCase{ "TwelveComponentsEleven", &makeSource<vtkIntArray>, 12, 11, "11" },
    ExtractionCase{ "SingleComponentX", &makeSource<vtkDoubleArray>, 1, 0, "X" }),
  [](const ::testing::TestParamInfo<ExtractionCase>& info) { return info.param.label; });

TEST(ComponentExtraction, RefusesComponentsOutsideTheArrayAndLeavesTheOutputAlone)
{
  vtkSmartPointer<vtkDataArray> source = makeSource<vtkDoubleArray>(3, 4);
  // The values sit just below the magnitude index -1, exactly at the component count, and far past
  // it.
  for (int component : { -2, 3, 100 })
  {
    vtkNew<vtkDoubleArray> output;
    output->SetName("keep");
    // The name and the single value 42 are markers: a refusal that renamed, resized or cleared the
    // output would lose one of them.
    output->InsertNextValue(42.0);
    StdoutCapture capture;
    EXPECT_FALSE(ExtractSingleComponent(source, component, output)) << component;
    // The component count is reported before the check; nothing after it.
    EXPECT_EQ(capture.lines(), QStringList{ " nComponents = 3" }) << component;
    EXPECT_STREQ(output->GetName(), "keep");
    ASSERT_EQ(output->GetNumberOfTuples(), 1);
    EXPECT_EQ(output->GetValue(0), 42.0);
  }
}

TEST(ComponentExtraction, RefusesNullArraysSilently)
{
  vtkSmartPointer<vtkDataArray> source = makeSource<vtkDoubleArray>(3, 4);
  vtkNew<vtkDoubleArray> output;
  StdoutCapture capture;
  EXPECT_FALSE(ExtractSingleComponent(nullptr, 0, output));
  EXPECT_FALSE(ExtractSingleComponent(source, 0, nullptr));
  EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(ComponentExtraction, ReplacesWhateverTheOutputHeldBefore)
{
  vtkSmartPointer<vtkDataArray> source = makeSource<vtkDoubleArray>(3, 5);
  vtkNew<vtkDoubleArray> output;
  output->SetName("old");
  output->SetNumberOfComponents(4);
  output->SetNumberOfTuples(100);
  // Component 2 of the five source tuples is -5, -2, 1, 4, 7. None equals the fill value -1, so a
  // stale value left in the output would show up.
  output->FillValue(-1.0);
  StdoutCapture capture;
  ASSERT_TRUE(ExtractSingleComponent(source, 2, output));
  EXPECT_STREQ(output->GetName(), "Z");
  EXPECT_EQ(output->GetNumberOfComponents(), 1);
  ASSERT_EQ(output->GetNumberOfTuples(), 5);
  for (vtkIdType i = 0; i < 5; ++i)
  {
    EXPECT_EQ(output->GetValue(i), source->GetComponent(i, 2));
  }
}

TEST(ComponentExtraction, OutputMayBeTheSourceItself)
{
  // The call overwrites its own input here, so a separate copy keeps the three-component tuples
  // for the comparison. An extraction that resized the output before reading the source would lose
  // the data.
  vtkSmartPointer<vtkDataArray> reference = makeSource<vtkDoubleArray>(3, 50);
  vtkSmartPointer<vtkDoubleArray> array = vtkSmartPointer<vtkDoubleArray>::New();
  array->DeepCopy(reference);
  StdoutCapture capture;
  ASSERT_TRUE(ExtractSingleComponent(array, -1, array));
  EXPECT_STREQ(array->GetName(), "Magnitude");
  ASSERT_EQ(array->GetNumberOfComponents(), 1);
  ASSERT_EQ(array->GetNumberOfTuples(), 50);
  for (vtkIdType i = 0; i < 50; ++i)
  {
    const double* t = reference->GetTuple3(i);
    EXPECT_DOUBLE_EQ(array->GetValue(i), std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]));
  }
}

TEST(ComponentExtraction, EmptySourceGivesAnEmptyNamedArray)
{
  vtkNew<vtkFloatArray> source;
  source->SetNumberOfComponents(3);
  vtkNew<vtkDoubleArray> output;
  // The leftover value shows that an empty source clears the output instead of leaving it as it
  // was. The call still succeeds, names the array and prints its lines.
  output->InsertNextValue(1.0);
  StdoutCapture capture;
  ASSERT_TRUE(ExtractSingleComponent(source, -1, output));
  EXPECT_EQ(output->GetNumberOfTuples(), 0);
  EXPECT_STREQ(output->GetName(), "Magnitude");
  EXPECT_EQ(capture.lines(), (QStringList{ " nComponents = 3", " nTuples = 0", "magnitude " }));
}

TEST(ComponentExtraction, ArrayTypesOutsideTheFastPathGiveTheSameValues)
{
  // A bit array is a vtkDataArray that the typed dispatch does not cover.
  vtkNew<vtkBitArray> bits;
  bits->SetNumberOfComponents(2);
  bits->SetNumberOfTuples(6);
  for (vtkIdType i = 0; i < 6; ++i)
  {
    // The pairs run (0,0), (1,0), (0,1), (1,1), (0,0), (1,0), so the expected norms are 0, 1, 1,
    // sqrt(2), 0, 1.
    bits->SetComponent(i, 0, i % 2);
    bits->SetComponent(i, 1, (i / 2) % 2);
  }
  vtkNew<vtkDoubleArray> output;
  StdoutCapture capture;
  ASSERT_TRUE(ExtractSingleComponent(bits, -1, output));
  ASSERT_EQ(output->GetNumberOfTuples(), 6);
  for (vtkIdType i = 0; i < 6; ++i)
  {
    const double a = bits->GetComponent(i, 0);
    const double b = bits->GetComponent(i, 1);
    EXPECT_DOUBLE_EQ(output->GetValue(i), std::sqrt(a * a + b * b)) << i;
  }
}

TEST(ComponentExtraction, NonFiniteValuesPassThrough)
{
  vtkNew<vtkDoubleArray> source;
  source->SetNumberOfComponents(3);
  const double inf = std::numeric_limits<double>::infinity();
  source->InsertNextTuple3(std::nan(""), 1.0, 2.0);
  source->InsertNextTuple3(3.0, inf, 4.0);
  vtkNew<vtkDoubleArray> x;
  vtkNew<vtkDoubleArray> magnitude;
  StdoutCapture capture;
  ASSERT_TRUE(ExtractSingleComponent(source, 0, x));
  ASSERT_TRUE(ExtractSingleComponent(source, -1, magnitude));
  // NaN compares unequal to itself, so isnan is needed here. In the norm, NaN + 1 + 4 stays NaN,
  // while 9 + infinity + 16 is infinity and so is its root. Component 0 of the second tuple stays
  // 3 despite its infinite neighbour.
  EXPECT_TRUE(std::isnan(x->GetValue(0)));
  EXPECT_EQ(x->GetValue(1), 3.0);
  EXPECT_TRUE(std::isnan(magnitude->GetValue(0)));
  EXPECT_EQ(magnitude->GetValue(1), inf);
}

} // namespace
