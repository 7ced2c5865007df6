// TouchstoneWriter: what it writes reads back to the same network (bit for bit in RI), in both
// versions and for every port count; the layout of the lines; and the networks a version cannot
// hold, refused with nothing written.
#include "TouchstoneWriter.h"

#include "NetworkFixtures.h"
#include "TempDir.h"
#include "TouchstoneReader.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace nori::test::fixture;

// Frequencies whose decimal forms are long, so that a writer short of 17 digits loses them.
const std::vector<double> kHz = { 1.0 / 3.0 * 1e9, 1234567890.123456, 2.5e9 + 1.0 / 7.0 };

// Builds a network at the three kHz frequencies for any of the port counts used here. One port is
// a computed reflection, two ports come from tNetworkS with a reference for each port, and any
// other count goes to starS, which sees refs[0] alone. A three-port caller must therefore pass
// equal references, or the data would not match what assign() is told.
nori::NetworkData fixture(int ports, const std::vector<C>& refs)
{
  std::vector<C> s;
  for (double f : kHz)
  {
    Matrix m;
    if (ports == 1)
    {
      // A load of 25 ohms in series with a reactance of 1e-9 f, so 1 ohm at 1 GHz. Against a 75
      // ohm reference the reflection is close to (25 - 75) / (25 + 75) = -0.5, with a small
      // imaginary part that changes with frequency.
      const C z(25, 1e-9 * f);
      m = { (z - refs[0]) / (z + refs[0]) };
    }
    else
    {
      m =
        ports == 2 ? tNetworkS(f, refs[0].real(), refs[1].real()) : starS(f, refs[0].real(), false);
    }
    // The matrices are laid end to end, one frequency after another, so two ports give 3 x 4 = 12
    // entries and s[1] belongs to the first frequency.
    s.insert(s.end(), m.begin(), m.end());
  }
  nori::NetworkData net;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that returns one.
  EXPECT_TRUE(net.assign(ports, kHz, s, refs));
  return net;
}

// Parses text from memory under a made-up file name. On failure it records the reader's message
// with at most 2000 characters of the text and leaves out as it was. The recorded failure is not
// fatal, so callers wrap the call in ASSERT_TRUE to stop before comparing an unread network.
bool readBack(const std::string& text, const std::string& name, nori::NetworkData& out)
{
  nori::TouchstoneReader reader;
  if (!reader.ReadBuffer(text.data(), text.size(), name))
  {
    ADD_FAILURE() << reader.errorMessage() << "\n" << text.substr(0, 2000);
    return false;
  }
  out = reader.GetNetwork();
  return true;
}

struct RoundTrip
{
  int ports;
  int version;
  nori::NetworkFormat format;
};

class WriterRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

TEST_P(WriterRoundTrip, ReadsBackTheSameNetwork)
{
  const RoundTrip& p = GetParam();
  // One value for every port, because version 1 can state only one reference. 75 is not the 50
  // ohms Touchstone assumes when none is given, so a reference lost on the way would show.
  const std::vector<C> refs(static_cast<size_t>(p.ports), C(75));
  const nori::NetworkData net = fixture(p.ports, refs);
  nori::TouchstoneWriter writer;
  writer.SetFormat(p.format);
  std::ostringstream out;
  ASSERT_TRUE(writer.WriteText(net, p.version, out)) << writer.errorMessage();
  nori::NetworkData back;
  // A version 1 name carries the port count, as in net.s3p; version 2 states the count inside the
  // file, so net.ts serves for all.
  const std::string name = p.version == 2 ? "net.ts" : "net.s" + std::to_string(p.ports) + "p";
  ASSERT_TRUE(readBack(out.str(), name, back));
  EXPECT_EQ(back.sourceVersion(), p.version);
  EXPECT_EQ(back.sourceFormat(), p.format);
  EXPECT_EQ(back.frequencies(), net.frequencies()) << "17 digits give every frequency back";
  EXPECT_EQ(back.references(), refs);
  if (p.format == nori::NetworkFormat::RI)
  {
    EXPECT_EQ(back.sData(), net.sData()) << "bit for bit";
    return;
  }
  // Magnitude and angle (or dB) and back through polar(): a few units in the last place.
  ASSERT_EQ(back.sData().size(), net.sData().size());
  for (size_t k = 0; k < net.sData().size(); ++k)
  {
    // The bound is on the absolute error: 4e-16 is a little under two steps of a double at 1.0,
    // which are 2.2e-16 each.
    EXPECT_NEAR(std::abs(back.sData()[k] - net.sData()[k]), 0.0, 4e-16) << "entry " << k;
  }
}

// Every combination of port count, version and format: 3 x 2 x 3 = 18 cases.
std::vector<RoundTrip> roundTrips()
{
  std::vector<RoundTrip> out;
  for (int ports : { 1, 2, 3 })
  {
    for (int version : { 1, 2 })
    {
      for (auto format :
        { nori::NetworkFormat::RI, nori::NetworkFormat::MA, nori::NetworkFormat::DB })
      {
        out.push_back({ ports, version, format });
      }
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(TouchstoneWriter, WriterRoundTrip, ::testing::ValuesIn(roundTrips()),
  [](const ::testing::TestParamInfo<RoundTrip>& info)
  {
    // GoogleTest needs names that are unique and made of letters, digits and underscores; a
    // two-port in version 1 begins "2port_v1_".
    return std::to_string(info.param.ports) + "port_v" + std::to_string(info.param.version) + "_" +
           nori::formatName(info.param.format);
  });

// The lines, by hand: version 1 writes a two-port S11 S21 S12 S22; version 2 says 12_21 and gives
// [Reference] per port; a 5-port row wraps after four pairs and starts each matrix row anew.
TEST(TouchstoneWriter, LinesOfBothVersions)
{
  nori::NetworkData two;
  // The off-diagonal entries differ, so a swapped order is visible: 0.25 is S12 and 0.125 - 1j is
  // S21. Version 1 must put 0.125 -1 first, version 2 0.25 0.
  ASSERT_TRUE(two.assign(2, { 1e9 }, { 0.5, 0.25, C(0.125, -1), 0 }, { 50, 50 }));
  nori::TouchstoneWriter writer;
  std::ostringstream v1, v2;
  ASSERT_TRUE(writer.WriteText(two, 1, v1));
  EXPECT_EQ(v1.str(), "! written by noriPostProcessing\n# Hz S RI R 50\n"
                      "1000000000 0.5 0 0.125 -1 0.25 0 0 0\n");
  ASSERT_TRUE(writer.WriteText(two, 2, v2));
  EXPECT_EQ(v2.str(), "! written by noriPostProcessing\n[Version] 2.0\n# Hz S RI R 50\n"
                      "[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
                      "[Number of Frequencies] 1\n[Reference] 50 50\n[Network Data]\n"
                      "1000000000 0.5 0 0.25 0 0.125 -1 0 0\n[End]\n");
  nori::NetworkData five;
  Matrix s(25);
  for (int k = 0; k < 25; ++k)
  {
    // Each entry equals its own index, so the expected text shows directly where each one lands: 4
    // is the last of the first row and 5 opens the second.
    s[k] = C(k, 0);
  }
  ASSERT_TRUE(five.assign(5, { 1 }, s, std::vector<C>(5, 50)));
  std::ostringstream v15;
  ASSERT_TRUE(writer.WriteText(five, 1, v15));
  const std::string text = v15.str();
  EXPECT_NE(
    text.find("\n1 0 0 1 0 2 0 3 0\n 4 0\n 5 0 6 0 7 0 8 0\n 9 0\n 10 0"), std::string::npos)
    << text;
}

// Per-port references, noise and modes, which version 2 holds exactly.
TEST(TouchstoneWriter, Version2KeepsReferencesNoiseAndModes)
{
  nori::NetworkData net = fixture(2, { 50, 75 });
  // The first point carries its magnitude 0.5 and angle 69 beside the complex value; the second
  // leaves them out, so they have to be worked out from the complex value. That is why the first
  // gammaOpt is compared exactly below and the second within 1e-16.
  std::vector<nori::NetworkData::NoisePoint> noise = {
    { kHz[0], 1.25, std::polar(0.5, 69 * kPi / 180), 13.7, 0.5, 69 },
    { kHz[2] + 1e6, 1.5, std::polar(0.3, -170 * kPi / 180), 1.0 / 3.0 } // no file values
  };
  net.setNoise(noise);
  nori::TouchstoneWriter writer;
  std::ostringstream out;
  ASSERT_TRUE(writer.WriteText(net, 2, out)) << writer.errorMessage();
  nori::NetworkData back;
  ASSERT_TRUE(readBack(out.str(), "amp.ts", back));
  EXPECT_EQ(back.references(), (std::vector<C>{ 50, 75 }));
  EXPECT_EQ(back.sData(), net.sData());
  ASSERT_EQ(back.noise().size(), 2u);
  EXPECT_EQ(back.noise()[0].gammaOpt, noise[0].gammaOpt) << "the file's magnitude and angle";
  EXPECT_EQ(back.noise()[0].rn, 13.7) << "ohms in version 2";
  EXPECT_EQ(back.noise()[1].frequency, noise[1].frequency);
  EXPECT_EQ(back.noise()[1].nfminDb, 1.5);
  EXPECT_EQ(back.noise()[1].rn, 1.0 / 3.0);
  EXPECT_NEAR(std::abs(back.noise()[1].gammaOpt - noise[1].gammaOpt), 0, 1e-16);

  // A mixed-mode four-port: [Reference] gives the single-ended ports, 2 Z = 100 and Z / 2 = 25.
  nori::NetworkData mm;
  // Two frequencies of 4 x 4 entries make 32.
  Matrix s(32);
  for (int k = 0; k < 32; ++k)
  {
    s[k] = C(0.01 * k, -0.02 * k);
  }
  ASSERT_TRUE(mm.assign(4, { 1e9, 2e9 }, s, { 100, 25, 100, 25 }));
  // The second pair is given as 4, 3 to prove that the port order within a pair is kept and not
  // sorted.
  ASSERT_TRUE(mm.setModes({ { nori::NetworkMode::Kind::Differential, 1, 2 },
    { nori::NetworkMode::Kind::Common, 1, 2 }, { nori::NetworkMode::Kind::Differential, 4, 3 },
    { nori::NetworkMode::Kind::Common, 4, 3 } }));
  std::ostringstream mmOut;
  ASSERT_TRUE(writer.WriteText(mm, 2, mmOut)) << writer.errorMessage();
  EXPECT_NE(mmOut.str().find("[Reference] 50 50 50 50\n[Mixed-Mode Order] D1,2 C1,2 D4,3 C4,3\n"),
    std::string::npos)
    << mmOut.str();
  ASSERT_TRUE(readBack(mmOut.str(), "mm.ts", back));
  EXPECT_EQ(back.references(), mm.references());
  EXPECT_EQ(back.sData(), mm.sData());
  ASSERT_EQ(back.modes().size(), 4u);
  // The indices count from 0: mode 2 is the differential mode of the second pair and mode 1 the
  // common mode of the first, hence SD2C1.
  EXPECT_EQ(back.entryName(nori::NetworkParameter::S, 2, 1), "SD2C1");
}

// Version 1 noise: rn normalised to R in the file, ohms again when read.
TEST(TouchstoneWriter, Version1NoiseFollowsTheData)
{
  nori::NetworkData net = fixture(2, { 50, 50 });
  net.setNoise({ { kHz[1], 0.75, std::polar(0.4, 45 * kPi / 180), 20, 0.4, 45 } });
  nori::TouchstoneWriter writer;
  std::ostringstream out;
  ASSERT_TRUE(writer.WriteText(net, 1, out)) << writer.errorMessage();
  // The columns are frequency, minimum noise figure, magnitude, angle and rn. 20 ohms over R = 50
  // is 0.4, which prints as 0.40000000000000002 at 17 digits, just like the magnitude.
  EXPECT_NE(out.str().find("\n1234567890.123456 0.75 0.40000000000000002 45 0.40000000000000002\n"),
    std::string::npos)
    << out.str();
  nori::NetworkData back;
  ASSERT_TRUE(readBack(out.str(), "amp.s2p", back));
  ASSERT_EQ(back.noise().size(), 1u);
  EXPECT_EQ(back.noise()[0].rn, 20) << "0.4 x 50";
  EXPECT_EQ(back.sData(), net.sData());
}

struct Refused
{
  // Selects the network in refusedNetwork() and also becomes the test name, so it may hold only
  // letters, digits and underscores.
  const char* label;
  int version;
  nori::NetworkFormat format;
  // A part of the expected message, not the whole of it.
  const char* reason;
};

// Starts from a network that can be written and spoils it in the way the label names. A label
// without a branch, such as BadVersion, gets the good network back, so there the refusal must come
// from the version alone.
nori::NetworkData refusedNetwork(const std::string& label)
{
  nori::NetworkData net = fixture(2, { 50, 50 });
  if (label == "Empty")
  {
    return nori::NetworkData();
  }
  if (label == "PerPortReferencesInVersion1")
  {
    net.renormalise({ 50, 75 });
  }
  if (label == "Reactance")
  {
    net.renormalise({ 50, C(50, 10) });
  }
  if (label == "PerFrequencyReferences")
  {
    // Three frequencies by two ports make 6 values. They are all 60, yet the case still expects a
    // refusal, so holding references per frequency is enough.
    net.setFrequencyReferences(std::vector<C>(6, C(60)));
  }
  if (label == "ZeroInDb" || label == "NotFinite")
  {
    std::vector<C> s = net.sData();
    // Zero has no finite logarithm, so it is refused in dB only; LinesOfBothVersions writes a zero
    // entry in RI.
    s[1] = label == "ZeroInDb" ? C() : C(std::numeric_limits<double>::infinity(), 0);
    net.assign(2, kHz, s, { 50, 50 });
  }
  if (label == "MixedModeInVersion1")
  {
    net.assign(2, kHz, net.sData(), { 100, 25 });
    net.setModes({ { nori::NetworkMode::Kind::Differential, 1, 2 },
      { nori::NetworkMode::Kind::Common, 1, 2 } });
  }
  if (label == "NoiseAboveTheDataInVersion1")
  {
    // 9 GHz lies above the last data frequency of about 2.5 GHz. Version 1 has no keyword before
    // the noise block, and a reader finds it by the frequency failing to rise.
    net.setNoise({ { 9e9, 1, 0.5, 10 } });
  }
  return net;
}

class WriterRefusals : public ::testing::TestWithParam<Refused>
{
};

// Checks each refusal twice, through WriteText() to a stream and through Write() to a path, since
// both must fail before any output appears.
TEST_P(WriterRefusals, WriteNothing)
{
  const Refused& r = GetParam();
  const nori::NetworkData net = refusedNetwork(r.label);
  nori::TouchstoneWriter writer;
  writer.SetFormat(r.format);
  std::ostringstream out;
  EXPECT_FALSE(writer.WriteText(net, r.version, out));
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(writer.errorMessage().find(r.reason), std::string::npos) << writer.errorMessage();
  // The file is not created either.
  nori::test::TempDir dir;
  const std::string path = dir.filePath("out.s2p").toStdString();
  // Write() takes no version argument, and the .s2p name would otherwise choose version 1, so the
  // version 2 and 3 cases would not be tried.
  writer.SetVersion(r.version);
  EXPECT_FALSE(writer.Write(net, path));
  // rfind() with position 0 can match only at the start, so this asks that the message begin with
  // the path.
  EXPECT_EQ(writer.errorMessage().rfind(path + ": ", 0), 0u) << writer.errorMessage();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}

INSTANTIATE_TEST_SUITE_P(TouchstoneWriter, WriterRefusals,
  ::testing::Values(Refused{ "Empty", 1, nori::NetworkFormat::RI, "no network" },
    Refused{ "BadVersion", 3, nori::NetworkFormat::RI, "version 3 is not 1 or 2" },
    Refused{ "PerPortReferencesInVersion1", 1, nori::NetworkFormat::RI,
      "version 1 has one reference for every port" },
    Refused{ "Reactance", 2, nori::NetworkFormat::RI, "reactance" },
    Refused{ "PerFrequencyReferences", 2, nori::NetworkFormat::RI, "change with frequency" },
    Refused{ "ZeroInDb", 2, nori::NetworkFormat::DB, "no dB form" },
    Refused{ "NotFinite", 2, nori::NetworkFormat::RI, "non-finite" },
    Refused{ "MixedModeInVersion1", 1, nori::NetworkFormat::RI, "needs version 2" },
    Refused{
      "NoiseAboveTheDataInVersion1", 1, nori::NetworkFormat::RI, "noise must start at or below" }),
  [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.label); });

// Write() takes the version from the name unless told, and the file reads back.
TEST(TouchstoneWriter, FilesTakeTheirVersionFromTheName)
{
  nori::test::TempDir dir;
  const nori::NetworkData net = fixture(2, { 50, 50 });
  nori::TouchstoneWriter writer;
  // c.TS checks that the extension is matched without regard to case.
  for (const char* name : { "a.s2p", "b.ts", "c.TS" })
  {
    const std::string path = dir.filePath(name).toStdString();
    ASSERT_TRUE(writer.Write(net, path)) << writer.errorMessage();
    nori::TouchstoneReader reader;
    reader.SetFileName(path);
    reader.SetPortCount(2);
    ASSERT_TRUE(reader.Update()) << reader.errorMessage();
    EXPECT_EQ(reader.GetNetwork().sourceVersion(), std::string(name) == "a.s2p" ? 1 : 2) << name;
    EXPECT_EQ(reader.GetNetwork().sData(), net.sData());
  }
  // From here the set version outranks the name: d.s2p holds version 2 text, and the reader must
  // report 2 in spite of its extension.
  writer.SetVersion(2);
  const std::string forced = dir.filePath("d.s2p").toStdString();
  ASSERT_TRUE(writer.Write(net, forced));
  nori::TouchstoneReader reader;
  reader.SetFileName(forced);
  ASSERT_TRUE(reader.Update());
  EXPECT_EQ(reader.GetNetwork().sourceVersion(), 2);
  // The directory "none" was not created, so the file cannot be opened and the network itself is
  // not the cause.
  EXPECT_FALSE(writer.Write(net, dir.filePath("none/e.s2p").toStdString()));
  EXPECT_NE(writer.errorMessage().find("cannot write the file"), std::string::npos);
}

} // namespace
