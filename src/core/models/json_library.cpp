// Boost.JSON's own code, compiled into this library (its header-only mode)
// rather than taken from libboost_json.so: a start then maps one library
// less. This is the one file that holds it.
#include <boost/json/src.hpp>
