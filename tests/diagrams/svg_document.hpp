/*
 * Turns XML text into a flat list of elements that tests can search by name and class. parse_xml
 * hands the text to Expat, whose start handler appends an element and marks it open, whose text
 * handler adds to the innermost open element, and whose end handler closes it. Nesting survives
 * only as document order plus depth, which texts() relies on to find descendants. A parse error
 * does not throw: it clears well_formed, and the list then holds what was read before the error.
 */
#pragma once

#include <expat.h>

#include <map>
#include <string>
#include <vector>

namespace ferrokin::testing {

// An XML document parsed with Expat: every element in document order with its
// attributes and the character data directly inside it.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::size_t depth = 0;

  // A missing attribute reads as an empty string, so callers cannot tell it from an empty one.
  std::string attribute(const std::string& key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
  }
};

struct XmlDocument {
  bool well_formed = false;
  std::string error;  // Expat's message and line when not well formed
  std::vector<XmlElement> elements;

  // Elements of this name, and of this class when one is given.
  std::vector<const XmlElement*> all(const std::string& name,
                                     const std::string& css_class = "") const {
    // The pointers lead into elements, so they hold only while this document lives unchanged.
    std::vector<const XmlElement*> found;
    for (const XmlElement& e : elements) {
      if (e.name == name && (css_class.empty() || e.attribute("class") == css_class)) {
        found.push_back(&e);
      }
    }
    return found;
  }

  // The text of every element of this class, tspans of it included.
  std::vector<std::string> texts(const std::string& css_class) const {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (elements[i].attribute("class") != css_class) {
        continue;
      }
      std::string text = elements[i].text;
      // Descendants directly follow their element with a greater depth, so the first one no deeper
      // ends the run. "10" with a tspan "3" gives "103".
      for (std::size_t k = i + 1; k < elements.size() && elements[k].depth > elements[i].depth;
           ++k) {
        text += elements[k].text;
      }
      found.push_back(text);
    }
    return found;
  }
};

inline XmlDocument parse_xml(const std::string& text) {
  struct State {
    XmlDocument document;
    // Indices rather than pointers, because elements may reallocate as it grows.
    std::vector<std::size_t> open;
  } state;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* s = static_cast<State*>(data);
        XmlElement element;
        element.name = name;
        element.depth = s->open.size();
        for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
          element.attributes[attributes[i]] = attributes[i + 1];
        }
        s->open.push_back(s->document.elements.size());
        s->document.elements.push_back(std::move(element));
      },
      [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto* s = static_cast<State*>(data);
    // Expat may deliver one text in several pieces, hence the append.
    if (!s->open.empty()) {
      s->document.elements[s->open.back()].text.append(text, static_cast<std::size_t>(length));
    }
  });
  const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  state.document.well_formed = ok;
  if (!ok) {
    state.document.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                           std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return state.document;
}

}  // namespace ferrokin::testing
