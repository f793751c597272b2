#ifndef DEFINITION_MAP_H
#define DEFINITION_MAP_H

#include <list>
#include <map>
#include <vector>

// Definitions live in ordered maps keyed by their 8-bit id and are walked in ascending id.
namespace definition_map {

// The definition of an id, or null: an undefined id is no error.
template <typename Map>
auto FindById(Map& map, unsigned char id) -> decltype(&map.begin()->second)
{
    const auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

template <typename Map>
void IdsOf(const Map& map, std::vector<unsigned char>& ids)
{
    ids.clear();
    for (const auto& entry : map)
        ids.push_back(entry.first);
}

// One definition per child reader, keyed by the reader's id, so an id defined twice keeps only
// its last definition; the readers are deleted.
template <typename Definition, typename Reader>
void LoadEach(const std::list<Reader*>& readers, std::map<unsigned char, Definition>& into)
{
    for (Reader* reader : readers) {
        Definition& definition = into[reader->GetID()];
        definition = Definition();
        definition.LoadDefinitions(*reader);
        delete reader;
    }
}

// The children a reader lists through one of its GetListOf... members, loaded as LoadEach does.
template <typename Parent, typename Child, typename Definition>
void LoadChildren(const Parent& reader, void (Parent::*listOf)(std::list<Child*>&) const,
                  std::map<unsigned char, Definition>& into)
{
    std::list<Child*> children;
    (reader.*listOf)(children);
    LoadEach(children, into);
}

}  // namespace definition_map

#endif
