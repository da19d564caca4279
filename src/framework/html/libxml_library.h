#pragma once

// libxml2, loaded the first time markup is parsed rather than with the
// program: most sessions start, sign in and show boards without reading any
// HTML, and a library mapped at start stays resident for the whole run.
//
// Only the parsing in this folder calls libxml2, always through `libxml()`;
// its headers give the types and the functions' signatures.

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QString>

class QLibrary;

namespace qm::html {

// The functions of libxml2 that the parsing here calls.
struct LibXml {
    decltype(&::xmlInitParser) initParser = nullptr;
    decltype(&::htmlReadMemory) htmlReadMemory = nullptr;
    decltype(&::htmlNewParserCtxt) htmlNewParserCtxt = nullptr;
    decltype(&::htmlFreeParserCtxt) htmlFreeParserCtxt = nullptr;
    decltype(&::htmlCtxtReadMemory) htmlCtxtReadMemory = nullptr;
    decltype(&::xmlFreeDoc) freeDoc = nullptr;
    decltype(&::xmlStopParser) stopParser = nullptr;
    decltype(&::xmlSAX2StartElement) saxStartElement = nullptr;
    decltype(&::xmlNodeGetContent) nodeGetContent = nullptr;
    decltype(&::xmlSetStructuredErrorFunc) setStructuredErrorFunc = nullptr;
    // This thread's structured error handler and its context, as the
    // library keeps them.
    xmlStructuredErrorFunc* (*structuredError)() = nullptr;
    void** (*structuredErrorContext)() = nullptr;
    // The library's deallocator, for what it allocated for us.
    xmlFreeFunc* free = nullptr;
    // The loaded library, kept for the run.
    QLibrary* library = nullptr;
};

// libxml2, loaded and set up once, whichever thread asks first; null when it
// cannot be loaded, which is written to the log once with the reason (the
// parsing then keeps markup as its text only).
const LibXml* libxml();

// Loads the library `name` (a file name or a path, as QLibrary takes it) and
// looks up every function of `LibXml`; null, with the reason in `error`, when
// it cannot be loaded or lacks one. What it loads is kept for the run.
const LibXml* loadLibXml(const QString& name, int majorVersion, QString* error);

} // namespace qm::html
