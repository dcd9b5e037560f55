// Names exactly as long as a row at a field's edge needs, cut from the field's capacity: the stem and
// the length, padded with underscores ("Class15" and eight of them).
#ifndef QZSETUP_EDGE_NAMES_H
#define QZSETUP_EDGE_NAMES_H

#include <string>

inline std::string EdgeName(const std::string &stem, int length)
{
    std::string name = stem + std::to_string(length);
    name.resize(static_cast<size_t>(length), '_');
    return name;
}

#endif
