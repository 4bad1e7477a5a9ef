#pragma once
// The module's tests on entities (for world queries) and on character
// actions (for action lists).
#include "Engine/CharacterAction.h"
#include "Engine/FilterFunction.h"

namespace GAME {

class Entity;

// Players and their subclasses.
class FilterGetAllPlayers : public FilterFunction<Entity> {
public:
    bool operator()(const Entity* entity) const override;
};

// NPC traffic nodes and their subclasses.
class FilterGetAllTrafficNodes : public FilterFunction<Entity> {
public:
    bool operator()(const Entity* entity) const override;
};

// Player spawn points and their subclasses.
class FilterGetPlayerSpawnPoint : public FilterFunction<Entity> {
public:
    bool operator()(const Entity* entity) const override;
};

// What a network server makes on its clients.
class FilterGetSpawnObjects : public FilterFunction<Entity> {
public:
    bool operator()(const Entity* entity) const override;
};

// The action filters accept every action.
class FilterCharacterAction : public FilterFunction<CharacterAction> {
public:
    bool operator()(const CharacterAction* action) const override;
};

class FilterMountAction : public FilterFunction<CharacterAction> {
public:
    bool operator()(const CharacterAction* action) const override;
};

class FilterMountedCharacterAction : public FilterFunction<CharacterAction> {
public:
    bool operator()(const CharacterAction* action) const override;
};

}  // namespace GAME
