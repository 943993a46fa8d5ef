// nlohmann/json for the precompiled headers: the JSON value type, its
// serializer and its const iterator are compiled once, in JsonInstances.cpp,
// instead of in every file that touches JSON, which at -O0 with the
// sanitizers made JSON code half of a test file's machine code.
#pragma once

#include <nlohmann/json.hpp>

extern template class nlohmann::basic_json<>;
extern template class nlohmann::detail::serializer<nlohmann::json>;
extern template class nlohmann::detail::iter_impl<const nlohmann::json>;
