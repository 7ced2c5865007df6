#pragma once

// The command line of every nori-* program: one table of options that both parses the arguments
// and writes the option lines of --help, so the two never disagree.

#include <functional>
#include <string>
#include <vector>

namespace nori::app
{

// One option: "--size" (and "-s"), the name of the value it takes (empty for a flag), its help
// text and what it does with the value. PARSE returns false with an error that names the option;
// an option without PARSE (--version) is listed in the help and must be the only argument, which
// the program checks before the parse.
struct Option
{
  std::string name;
  std::string alias;
  std::string value;
  std::string help;
  std::function<bool(const std::string& value, std::string& error)> parse;
};

class OptionTable
{
public:
  void add(Option option);
  // A flag that sets TARGET.
  void flag(
    const std::string& name, const std::string& alias, const std::string& help, bool& target);
  // An option whose value is kept as written in TARGET.
  void text(const std::string& name, const std::string& alias, const std::string& value,
    const std::string& help, std::string& target);
  // Appends the options of OTHER (a shared group, such as the display options).
  void append(const OptionTable& other);

  // Parses ARGS (without the program name): every option through its table entry, every other
  // argument (and "-") into OPERANDS in order. False with ERROR for an unknown option
  // ("unknown option --x"), a missing value ("--x needs a value"), an option that goes
  // alone among others ("--version goes alone") or a value PARSE refuses.
  bool parse(const std::vector<std::string>& args, std::vector<std::string>& operands,
    std::string& error) const;

  // The option lines of --help: "  --name VALUE" then the help text from COLUMN, wrapped at 80
  // columns; a long left part takes a line of its own.
  std::string describe(size_t column = 28) const;

  const std::vector<Option>& options() const { return this->Options; }

private:
  const Option* find(const std::string& arg) const;
  std::vector<Option> Options;
};

} // namespace nori::app
