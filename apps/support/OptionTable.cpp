/*
 * Keeps options in the order they were added and serves both parsing and help from that one list.
 * parse looks up each dashed argument with find and leaves storing the value to the entry's
 * callback. Entries made by flag and text hold references to their targets, so the targets must
 * outlive every parse, including one by a table that received the entries through append.
 */
#include "OptionTable.h"

#include "ToolArgs.h"

namespace nori::app
{

void OptionTable::add(Option option)
{
  this->Options.push_back(std::move(option));
}

void OptionTable::flag(
  const std::string& name, const std::string& alias, const std::string& help, bool& target)
{
  this->add({ name, alias, "", help,
    [&target](const std::string&, std::string&)
    {
      target = true;
      return true;
    } });
}

void OptionTable::text(const std::string& name, const std::string& alias, const std::string& value,
  const std::string& help, std::string& target)
{
  this->add({ name, alias, value, help,
    [&target](const std::string& given, std::string&)
    {
      target = given;
      return true;
    } });
}

void OptionTable::append(const OptionTable& other)
{
  // The entries are copied: options added to OTHER later do not appear here, but the copied
  // callbacks still write to the same targets.
  this->Options.insert(this->Options.end(), other.Options.begin(), other.Options.end());
}

const Option* OptionTable::find(const std::string& arg) const
{
  // The first match wins, so a later entry with the same name is not reached.
  for (const Option& option : this->Options)
  {
    if (arg == option.name || (!option.alias.empty() && arg == option.alias))
    {
      return &option;
    }
  }
  return nullptr;
}

bool OptionTable::parse(const std::vector<std::string>& args, std::vector<std::string>& operands,
  std::string& error) const
{
  for (size_t k = 0; k < args.size(); ++k)
  {
    const std::string& arg = args[k];
    // A lone "-" or an empty argument is an operand, while "-5" is looked up as an option.
    if (arg.size() < 2 || arg[0] != '-')
    {
      operands.push_back(arg);
      continue;
    }
    const Option* option = this->find(arg);
    if (!option)
    {
      error = "unknown option " + arg;
      return false;
    }
    std::string value;
    if (!option->value.empty())
    {
      if (k + 1 >= args.size())
      {
        error = arg + " needs a value";
        return false;
      }
      // Taken as it stands, even with a leading dash, so "-5" can be a value.
      value = args[++k];
    }
    if (!option->parse)
    {
      error = arg + " goes alone";
      return false;
    }
    if (!option->parse(value, error))
    {
      return false;
    }
  }
  return true;
}

std::string OptionTable::describe(size_t column) const
{
  const size_t width = 80;
  std::string text;
  for (const Option& option : this->Options)
  {
    std::string line = "  " + (option.alias.empty() ? "" : option.alias + ", ") + option.name;
    if (!option.value.empty())
    {
      line += " " + option.value;
    }
    // At column 28 a left part of 27 characters still fits, leaving one space before the help; 28
    // takes its own line.
    if (line.size() + 1 > column)
    {
      text += line + "\n";
      line.clear();
    }
    line.resize(column, ' ');
    bool first = true;
    for (const std::string& word : split(option.help, ' '))
    {
      // The first word of a line is placed without a width test, so an overlong word cannot cause
      // endless wrapping.
      if (!first && line.size() + 1 + word.size() > width)
      {
        text += line + "\n";
        line = std::string(column, ' ');
        first = true;
      }
      line += (first ? "" : " ") + word;
      first = false;
    }
    text += line + "\n";
  }
  return text;
}

} // namespace nori::app
