// Writes a definition tree back as readable text, for tests: independent of the encoder, so that
// reading a stream and writing it out again shows whether the two agree.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>

#include "toolkit/form_stream_reader.h"

namespace formtext {

/// `s` as a quoted string in the text's grammar: quotes doubled, and the line breaks (which a
/// quoted part may not hold) as #10 and #13 codes between the quoted parts.
inline std::string Quote(const std::string& s) {
  std::string out;
  bool open = false;
  for (char c : s) {
    if (c == '\n' || c == '\r') {
      if (open) out += '\'';
      out += c == '\n' ? "#10" : "#13";
      open = false;
      continue;
    }
    if (!open) out += '\'';
    open = true;
    out += c == '\'' ? std::string("''") : std::string(1, c);
  }
  if (open) out += '\'';
  return out.empty() ? "''" : out;
}

inline void WriteValue(std::ostringstream& out, const TPropValue& v, const std::string& indent) {
  switch (v.kind) {
    case TPropValue::Kind::Integer:
      out << v.integer;
      break;
    case TPropValue::Kind::String:
      out << Quote(v.text);
      break;
    case TPropValue::Kind::Ident:
      out << v.text;
      break;
    case TPropValue::Kind::Boolean:
      out << (v.boolean ? "True" : "False");
      break;
    case TPropValue::Kind::Nil:
      out << "nil";
      break;
    case TPropValue::Kind::Set: {
      out << "[";
      for (std::size_t i = 0; i < v.names.size(); ++i) out << (i ? ", " : "") << v.names[i];
      out << "]";
      break;
    }
    case TPropValue::Kind::List:
      out << "(\n";
      for (const auto& item : v.items) {
        out << indent << "  ";
        WriteValue(out, item, indent + "  ");
        out << "\n";
      }
      out << indent << ")";
      break;
  }
}

inline void WriteObject(std::ostringstream& out, const TStreamObject& o, const std::string& indent) {
  out << indent << "object " << o.Name << ": " << o.ClassName << "\n";
  for (const auto& [name, value] : o.Properties) {
    out << indent << "  " << name << " = ";
    WriteValue(out, value, indent + "  ");
    out << "\n";
  }
  for (const auto& child : o.Children) WriteObject(out, child, indent + "  ");
  out << indent << "end\n";
}

/// The whole tree as text, in the layout of ui/main_window.form (two spaces per level).
inline std::string WriteText(const TStreamObject& root) {
  std::ostringstream out;
  WriteObject(out, root, "");
  return out.str();
}

}  // namespace formtext
