// The one copy of the JSON code that JsonInstances.h declares.
#include "cmake/pch/JsonInstances.h"

template class nlohmann::basic_json<>;
template class nlohmann::detail::serializer<nlohmann::json>;
template class nlohmann::detail::iter_impl<const nlohmann::json>;
