// onePortFromImpedances against the closed form S11 = (Z - R) / (Z + R) and its refusals.
#include "OnePortNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Complex = std::complex<double>;

// One load: z and reference go into the call, s is the coefficient it must produce.
struct Reflection
{
  Complex z;
  double reference;
  Complex s; // worked by hand
};

class OnePortReflection : public testing::TestWithParam<Reflection>
{
};

TEST_P(OnePortReflection, MatchesTheClosedForm)
{
  const Reflection& c = GetParam();
  nori::NetworkData network;
  std::string error;
  // ASSERT stops the case here, since the checks below index into the network that this call
  // fills.
  ASSERT_TRUE(nori::onePortFromImpedances({ 1e9 }, { c.z }, c.reference, network, error)) << error;
  EXPECT_TRUE(error.empty());
  ASSERT_EQ(network.portCount(), 1);
  ASSERT_EQ(network.references().size(), 1u);
  EXPECT_EQ(network.references()[0], Complex(c.reference, 0));
  // The magnitude of the complex difference bounds the real and imaginary errors together.
  EXPECT_NEAR(std::abs(network.s(0, 0, 0) - c.s), 0.0, 1e-12);
  // Asks the network for Z again, so the load must survive the way through S; the tolerance is
  // wider because this is in ohms, not a ratio.
  EXPECT_NEAR(std::abs(network.parameters(nori::NetworkParameter::Z, 0)[0] - c.z), 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Loads, OnePortReflection,
  testing::Values(Reflection{ { 50, 0 }, 50, { 0, 0 } }, // matched
    Reflection{ { 100, 0 }, 50, { 1.0 / 3.0, 0 } },      // 50/150
    Reflection{ { 25, 0 }, 50, { -1.0 / 3.0, 0 } },      // -25/75
    Reflection{ { 50, 50 }, 50, { 0.2, 0.4 } },          // j50/(100+j50) = (0.2 + 0.4j)
    Reflection{ { 0, 0 }, 75, { -1, 0 } },               // short
    Reflection{ { 75, -75 }, 75, { 0.2, -0.4 } }));      // -j75/(150-j75)

TEST(OnePortNetwork, SortsTheSweep)
{
  nori::NetworkData network;
  std::string error;
  // Each impedance must move with its frequency: 50 ohms goes to 1e8 (S = 0), 0 to 2e8 (S = -1)
  // and 150 to 3e8 (S = 100/200 = 0.5).
  ASSERT_TRUE(nori::onePortFromImpedances(
    { 3e8, 1e8, 2e8 }, { { 150, 0 }, { 50, 0 }, { 0, 0 } }, 50, network, error));
  ASSERT_EQ(network.frequencies(), (std::vector<double>{ 1e8, 2e8, 3e8 }));
  EXPECT_NEAR(std::abs(network.s(0, 0, 0)), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(network.s(1, 0, 0) - Complex(-1, 0)), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(network.s(2, 0, 0) - Complex(0.5, 0)), 0.0, 1e-12);
}

struct Refusal
{
  // Becomes the test's name, so it must stay unique once other characters turn into '_'.
  const char* what;
  std::vector<double> frequencies;
  std::vector<Complex> z;
  double reference;
  const char* error;
};

class OnePortRefusal : public testing::TestWithParam<Refusal>
{
};

TEST_P(OnePortRefusal, LeavesTheNetworkUnchanged)
{
  const Refusal& c = GetParam();
  nori::NetworkData network;
  std::string error;
  // Fills the network first with 5e8 Hz, a frequency no refusal case uses, so anything written by
  // the refused call would show below.
  ASSERT_TRUE(nori::onePortFromImpedances({ 5e8 }, { { 10, 0 } }, 50, network, error));
  EXPECT_FALSE(nori::onePortFromImpedances(c.frequencies, c.z, c.reference, network, error));
  // Compares the whole text, so rewording a message means changing its case too.
  EXPECT_EQ(error, c.error);
  ASSERT_EQ(network.frequencyCount(), 1u);
  EXPECT_EQ(network.frequencies()[0], 5e8);
}

const double inf = std::numeric_limits<double>::infinity();
// Inside this namespace the name hides the C library's nan function.
const double nan = std::numeric_limits<double>::quiet_NaN();

// The "empty" case has equal sizes (0 and 0), so it gets past the size mismatch. NaN fails every
// ordered comparison, so a plain "<= 0" test would let it through. For "minus reference", Z + R =
// -50 + 50 = 0, which leaves nothing to divide by.
INSTANTIATE_TEST_SUITE_P(Bad, OnePortRefusal,
  testing::Values(Refusal{ "sizes", { 1e8, 2e8 }, { { 1, 0 } }, 50,
                    "frequencies and impedances differ in number" },
    Refusal{ "empty", {}, {}, 50, "no frequency" },
    Refusal{ "zero reference", { 1e8 }, { { 1, 0 } }, 0,
      "the reference impedance is not a positive number of ohms" },
    Refusal{ "nan reference", { 1e8 }, { { 1, 0 } }, nan,
      "the reference impedance is not a positive number of ohms" },
    Refusal{ "negative frequency", { -1e8 }, { { 1, 0 } }, 50,
      "a frequency that is negative or not finite" },
    Refusal{ "infinite frequency", { inf }, { { 1, 0 } }, 50,
      "a frequency that is negative or not finite" },
    Refusal{ "repeated", { 1e8, 1e8 }, { { 1, 0 }, { 2, 0 } }, 50,
      "the frequency 100000000.000000 Hz twice" },
    Refusal{ "nan impedance", { 1e8 }, { { nan, 0 } }, 50, "an impedance that is not finite" },
    Refusal{ "minus reference", { 1e8 }, { { -50, 0 } }, 50,
      "an impedance of minus the reference has no reflection coefficient" }),
  [](const testing::TestParamInfo<Refusal>& info)
  {
    std::string name = info.param.what;
    for (char& ch : name)
    {
      // GoogleTest accepts only letters, digits and underscores here: "zero reference" becomes
      // "zero_reference". The cast matters because isalnum is undefined for negative char values.
      ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
  });

} // namespace
