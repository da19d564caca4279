// Boost.JSON's own code, compiled into the server (its header-only mode).
#include <boost/json/src.hpp>
