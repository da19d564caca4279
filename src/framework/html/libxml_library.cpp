/*
 * Opens libxml2 at run time and fills a table of function pointers that the parsing calls through.
 * loadLibXml either returns a complete, initialised table or releases what it allocated and
 * returns null. libxml wraps it for the process and remembers the first outcome, failure included,
 * so a failed load is not tried again.
 */
#include "framework/html/libxml_library.h"

#include <QLibrary>
#include <QtGlobal>

namespace qm::html {

namespace {

template <typename F>
bool lookUp(QLibrary& library, const char* symbol, F& into, QString* error)
{
    into = reinterpret_cast<F>(library.resolve(symbol));
    if (!into && error)
        *error = QStringLiteral("%1 has no %2").arg(library.fileName(), QString::fromLatin1(symbol));
    return into != nullptr;
}

} // namespace

const LibXml* loadLibXml(const QString& name, int majorVersion, QString* error)
{
    // Kept for the run: parsed trees and the parser's globals live in it.
    auto* library = new QLibrary(name, majorVersion);
    if (!library->load()) {
        if (error)
            *error = library->errorString();
        delete library;
        return nullptr;
    }
    auto* api = new LibXml;
    void* freeVariable = nullptr;
    // The chain stops at the first symbol not found, so `error` names that one.
    const bool complete = lookUp(*library, "xmlInitParser", api->initParser, error) &&
                          lookUp(*library, "htmlReadMemory", api->htmlReadMemory, error) &&
                          lookUp(*library, "htmlNewParserCtxt", api->htmlNewParserCtxt, error) &&
                          lookUp(*library, "htmlFreeParserCtxt", api->htmlFreeParserCtxt, error) &&
                          lookUp(*library, "htmlCtxtReadMemory", api->htmlCtxtReadMemory, error) &&
                          lookUp(*library, "xmlFreeDoc", api->freeDoc, error) &&
                          lookUp(*library, "xmlStopParser", api->stopParser, error) &&
                          lookUp(*library, "xmlSAX2StartElement", api->saxStartElement, error) &&
                          lookUp(*library, "xmlNodeGetContent", api->nodeGetContent, error) &&
                          lookUp(*library, "xmlSetStructuredErrorFunc", api->setStructuredErrorFunc, error) &&
                          lookUp(*library, "__xmlStructuredError", api->structuredError, error) &&
                          lookUp(*library, "__xmlStructuredErrorContext", api->structuredErrorContext, error) &&
                          lookUp(*library, "xmlFree", freeVariable, error);
    if (!complete) {
        delete api;
        delete library; // the handle only: what was loaded stays loaded
        return nullptr;
    }
    // xmlFree is a variable holding a function pointer, not a function. The symbol resolves to the
    // variable's address, so callers go through one more level to reach the deallocator.
    api->free = static_cast<xmlFreeFunc*>(freeVariable);
    api->library = library;
    // The parser's globals are set up once, before any parse.
    api->initParser();
    return api;
}

const LibXml* libxml()
{
    static const LibXml* const api = [] {
        QString error;
        // LIBXML_VERSION is major * 10000 + minor * 100 + micro, so the division leaves the major
        // number. The loaded library then has the same major version as the headers that gave the
        // types.
        const LibXml* loaded = loadLibXml(QStringLiteral("xml2"), LIBXML_VERSION / 10000, &error);
        if (!loaded)
            qWarning("HTML cannot be parsed, so markup is shown as its text only: libxml2 could not be loaded (%s)",
                     qPrintable(error));
        return loaded;
    }();
    return api;
}

} // namespace qm::html
