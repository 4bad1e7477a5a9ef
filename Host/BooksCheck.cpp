#include "Host/BooksCheck.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/LocalNetwork.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"
#include "Game/characters/Player.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/ServerBooks.h"
#include "Host/ModuleLoader.h"

namespace {

// What a machine shows of a player: its purse and its bag's items, by id.
struct Holding {
    bool found = false;
    uint32_t money = 0;
    std::vector<GAME::ItemReplicaInfo> items;
};

Holding HoldingOf(uint32_t id) {
    Holding holding;
    GAME::ObjectManager& objects = *GAME::Singleton<GAME::ObjectManager>::Get();
    const GAME::RTTI_ClassInfo* player = GAME::Object::classInfo.FindClass("Player");
    const GAME::RTTI_ClassInfo* item = GAME::Object::classInfo.FindClass("Item");
    const GAME::Object* object = objects.GetObject(id);
    if (!object || !player || !item || !object->GetClassInfo().IsA(*player)) return holding;
    const auto& copy = static_cast<const GAME::Player&>(*object);
    holding.found = true;
    holding.money = copy.GetCurrentMoney();
    for (uint32_t held : copy.GetInventoryItems()) {
        const GAME::Object* thing = objects.GetObject(held);
        if (thing && thing->GetClassInfo().IsA(*item))
            holding.items.push_back(static_cast<const GAME::Item&>(*thing).GetItemReplicaInfo());
    }
    std::sort(holding.items.begin(), holding.items.end(),
              [](const GAME::ItemReplicaInfo& a, const GAME::ItemReplicaInfo& b) { return a.objectId < b.objectId; });
    return holding;
}

}  // namespace

bool BooksAgree(const std::vector<GAME::EngineContext*>& machines, GAME::LocalNetwork& network,
                const ModuleLoader& module, size_t& players, std::string& error) {
    players = 0;
    auto server = module.FindFunction<GAME::PlayerManagerServer*(const GAME::GameEngine*)>(
        "_ZNK4GAME10GameEngine22GetPlayerManagerServerEv");
    auto summarize = module.FindFunction<GAME::ServerBooks::Summary(const GAME::ServerBooks*, uint32_t)>(
        "_ZNK4GAME11ServerBooks9SummarizeEj");
    auto same = module.FindFunction<bool(const GAME::ItemReplicaInfo*, const GAME::ItemReplicaInfo&)>(
        "_ZNK4GAME15ItemReplicaInfoeqERKS0_");
    if (!server || !summarize || !same) {
        error = "the module does not export what the books' check reads";
        return false;
    }
    if (machines.empty()) return true;
    for (GAME::EngineContext* machine : machines) {
        GAME::EngineContext::Scope scope(*machine);
        GAME::ReplicationManager::Get()->Update();
    }
    if (!network.Pump()) {
        error = "the peers kept answering each other in the books' replication round";
        return false;
    }

    // The server's copy of each player it lists, and the books of a client's.
    std::vector<std::pair<uint32_t, Holding>> listed;
    {
        GAME::EngineContext::Scope scope(*machines.front());
        const GAME::PlayerManagerServer* list = module.GetGameEngine() ? server(module.GetGameEngine()) : nullptr;
        if (!list) {
            error = "the server keeps no player list";
            return false;
        }
        for (uint32_t id : list->GetPlayers()) {
            Holding held = HoldingOf(id);
            if (!held.found) {
                error = "the server lists player " + std::to_string(id) + " and holds no copy of it";
                return false;
            }
            if (id >> 28 != 0) {
                const GAME::ServerBooks::Summary books = summarize(&list->GetBooks(), id);
                if (books.purse != held.money || books.credit != 0 || books.owed != 0 || !books.due.empty()) {
                    error = "player " + std::to_string(id) + ": the server's copy shows " +
                            std::to_string(held.money) + " gold, its books a purse of " +
                            std::to_string(books.purse) + " with " + std::to_string(books.credit) +
                            " gold on its way, " + std::to_string(books.owed) + " owed and " +
                            std::to_string(books.due.size()) + " items granted not shown";
                    return false;
                }
            }
            listed.emplace_back(id, std::move(held));
        }
    }
    for (size_t host = 1; host < machines.size(); ++host) {
        GAME::EngineContext::Scope scope(*machines[host]);
        for (const auto& [id, books] : listed) {
            const Holding shown = HoldingOf(id);
            const std::string who = "h" + std::to_string(host) + "'s copy of player " + std::to_string(id);
            if (!shown.found) {
                error = "h" + std::to_string(host) + " holds no copy of player " + std::to_string(id);
                return false;
            }
            if (shown.money != books.money) {
                error = who + " shows " + std::to_string(shown.money) + " gold, the server " +
                        std::to_string(books.money);
                return false;
            }
            bool agree = shown.items.size() == books.items.size();
            for (size_t i = 0; agree && i < shown.items.size(); ++i) agree = same(&shown.items[i], books.items[i]);
            if (!agree) {
                error = who + " shows " + std::to_string(shown.items.size()) + " items, the server " +
                        std::to_string(books.items.size()) + " (or other ones)";
                return false;
            }
        }
    }
    players = listed.size();
    return true;
}
