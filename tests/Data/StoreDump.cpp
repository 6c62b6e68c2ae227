/*
 * Turns a loaded DataManager into plain text: a heading for each table, then its records as lines
 * of label=value fields. DumpStore passes one stream through the seven table functions, which read
 * the store and share nothing but that stream. Row writes a key and returns a Line; the Line adds
 * fields and ends the text line when it is destroyed, so its lifetime decides what lands on one
 * line. Labels, field order, section order and row order are all part of the result, and changing
 * one changes the text that golden tests compare.
 */
#include "Data/StoreDump.h"

#include <sstream>

#include "Data/DataManager.h"

namespace {

// Writes the fields of one text line and adds the newline in its destructor. Calls return the same
// object, so fields chain. A temporary Line ends its line at the semicolon, while a named one
// keeps it open to the end of its block, which lets a loop add more fields. The stream is held by
// reference and must outlive the Line.
class Line {
public:
    explicit Line(std::ostringstream& out) : out_(out) {}
    ~Line() { out_ << '\n'; }
    // Takes whatever the two overloads below do not match exactly: numbers, but also string
    // literals and char pointers, which come out without quotes. Floating-point values get the
    // stream's default six significant digits, so a smaller difference does not show.
    template <class T>
    Line& operator()(const char* name, const T& value) {
        out_ << ' ' << name << '=' << value;
        return *this;
    }
    // Chosen for std::string because a plain function beats a template that matches equally well.
    // The quotes keep an empty string visible and mark where a text with spaces ends.
    Line& operator()(const char* name, const std::string& value) {
        out_ << ' ' << name << "=\"" << Escape(value) << '"';
        return *this;
    }
    // Without this overload a bool would go to the template and print as 1 or 0, like a number. An
    // int is not drawn here, since the template matches it exactly.
    Line& operator()(const char* name, bool value) {
        out_ << ' ' << name << '=' << (value ? 'Y' : 'N');
        return *this;
    }
    // Writes a range in brackets: the values 1, 2 and 3 give costume=[1,2,3] and an empty range
    // gives costume=[]. Elements go straight to the stream, so strings in a list are neither
    // quoted nor escaped.
    template <class C>
    Line& List(const char* name, const C& values) {
        out_ << ' ' << name << "=[";
        const char* separator = "";
        for (const auto& value : values) {
            out_ << separator << value;
            separator = ",";
        }
        out_ << ']';
        return *this;
    }

private:
    // Keeps a text value on its record's line by writing a line feed or carriage return as a
    // backslash and a letter: a, line feed, b becomes the four characters a\nb. Other characters,
    // quotes and backslashes included, are copied as they are.
    static std::string Escape(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else
                out += c;
        }
        return out;
    }
    std::ostringstream& out_;
};

// Printed before the loop over the table, so a table with no records still leaves its heading in
// the text.
void Section(std::ostringstream& out, const char* name) { out << "# " << name << '\n'; }

// Starts a record: key 12 gives "12:" and each field brings its own leading space, as in "12:
// xp=100 energy=5". The Line is built directly in the caller's object, without a copy or move, so
// exactly one newline is written.
Line Row(std::ostringstream& out, const auto& key) {
    out << key << ':';
    return Line(out);
}

// Rows follow the iteration order of the store's containers, since nothing here sorts them. Where
// a record carries its own id, both the table key and that id are printed, so a mismatch between
// them is visible.
void DumpTownTables(std::ostringstream& out, const DataManager& s) {
    Section(out, "town levels");
    out << "max=" << s.maxTownLevel << '\n';
    for (const auto& [k, r] : s.townLevels)
        Row(out, k)("xp", r.required_xp)("energy", r.max_energy)("cash", r.bonus_cash)("gold", r.bonus_gold)(
            "fobjects", r.available_fobject_cnt)("research", r.research_fobject_cnt);
    Section(out, "dragon levels");
    out << "max=" << s.maxDragonLevel << '\n';
    for (const auto& [k, r] : s.dragonLevels)
        Row(out, k)("xp", r.required_xp)("eat", r.heart_eat_cnt)("earn", r.heart_earn_xp)(
            "sell", r.sell_currency_amount)("spread", r.spread_rate);
    Section(out, "field objects");
    for (const auto& [k, r] : s.fieldObjects)
        Row(out, k)("id", r.id)("name", r.name)("sprite", r.sprite)
            .List("costume", r.costume)("image", r.image)("inven", r.image_for_inven)("flip", r.image_flip)(
                "scale", r.item_scale)("ox", r.item_offset_x)("oy", r.item_offset_y)(
                "sound", r.picking_sound)("tags", r.stringid)("overlap", r.overlap)(
                "sellType", r.sell_currency_type)("sell", r.sell_currency_amount)("w", r.width)(
                "h", r.height)("unique", r.is_unique)("goto", r.is_goto_inventory)(
                "limit", r.is_limit_building)("script", r.script);
    Section(out, "upgrades");
    for (const auto& [k, r] : s.fobjectUpgrades)
        Row(out, k)("next", r.next_fobject_id)("type", r.currency_type)("amount", r.currency_amount)(
            "desc", r.description);
    Section(out, "layers");
    for (const auto& [k, r] : s.fieldObjectLayers)
        Row(out, k)("id", r.id)("image", r.land_image_name)("sprite", r.land_sprite_name)("ox", r.offset_x)(
            "oy", r.offset_y)("sx", r.size_x)("sy", r.size_y)("build", r.object_build_flag)("walk",
                                                                                            r.npc_walk_flag);
    Section(out, "harvests");
    // After m for the max fields and u for the use fields, the letters g, c, e, h and x mean gold,
    // cash, energy, heart and town xp. Rates end in ps, and plain ps is the gold rate.
    for (const auto& [k, r] : s.harvests)
        Row(out, k)("id", r.master_fobject_id)("cool", r.cooltime)("ps", r.gold_per_sec)(
            "cps", r.cash_per_sec)("eps", r.energy_per_sec)("hps", r.heart_per_sec)("xps", r.town_xp_per_sec)(
            "mg", r.max_gold)("mc", r.max_cash)("me", r.max_energy)("mh", r.max_heart)("mx", r.max_town_xp)(
            "ug", r.use_gold)("uc", r.use_cash)("ue", r.use_energy)("uh", r.use_heart);
    Section(out, "arbeit");
    // The f labels are the reward_from fields and the t labels the reward_to fields, with the same
    // currency letters as in harvests.
    for (const auto& [k, r] : s.arbeits)
        Row(out, k)("cool", r.clear_cooltime)("fx", r.reward_from_town_xp)("fg", r.reward_from_gold)(
            "fc", r.reward_from_cash)("fe", r.reward_from_energy)("fh", r.reward_from_heart)(
            "tx", r.reward_to_town_xp)("tg", r.reward_to_gold)("tc", r.reward_to_cash)(
            "te", r.reward_to_energy)("th", r.reward_to_heart);
}

void DumpShopTables(std::ostringstream& out, const DataManager& s) {
    Section(out, "shop");
    for (const auto& [k, r] : s.shopItems) {
        // Named so that the newline waits until the end of the loop body, after the required
        // costumes have joined the same line.
        Line line = Row(out, k);
        // dl, dr, dh and dc come from the nested dragon record: level, race, hatchling and
        // costume. The treasure box contents use the same four labels.
        line("id", r.shop_id)("kind", r.object_kind)("object", r.object_id)("stats", r.stats)(
            "cat", r.category)("visible", r.visible)("version", r.version)("start", r.start_date)(
            "end", r.end_date)("direct", r.is_direct_use)("tags", r.string_id)("dl", r.dragon.level)(
            "dr", r.dragon.race)("dh", r.dragon.hatchling)
            .List("dc", r.dragon.costume)
            .List("buff", r.mating_buff)("sort", r.sort)("script", r.script)("image", r.image)(
                "sprite", r.sprite)("desc", r.desc)("unlockitem", r.check_unlockitem)("ct", r.currency_type)(
                "ca", r.currency_amount)("discount", r.discount_price)("pt", r.price_type)(
                "mod", r.price_modifier)("mark", r.mark_type)("lvl", r.required_town_level)("xp", r.town_xp)(
                "gold", r.gold)("heart", r.heart)("energy", r.energy)("cash", r.cash)("npc", r.npc_id)(
                "scale", r.scale)("ox", r.offset_x)("oy", r.offset_y)("limit", r.limit_buy_count)(
                "days", r.limit_period_day);
        // One list per slot, labelled with the slot's key: slot 4 with values 1 and 2 adds
        // req4=[1,2]. The string behind c_str lives until the end of the statement, which is
        // enough because List does not keep the name.
        for (const auto& [slot, values] : r.required_costumes)
            line.List(("req" + std::to_string(slot)).c_str(), values);
    }
    Section(out, "billing");
    for (const auto& [k, r] : s.billingItems)
        Row(out, k)("id", r.shop_id)("ios", r.ios_item_id)("aos", r.aos_item_id)("gift", r.gift_item_id)(
            "giftName", r.gift_name)("giftIcon", r.gift_icon)("ct", r.currency_type)("ca", r.currency_amount)(
            "cg", r.currency_gift_amount)("iosPrice", r.ios_price_name)("aosPrice", r.aos_price_name)(
            "giftPrice", r.gift_price_name);
    Section(out, "event billing");
    for (const auto& [k, r] : s.eventBillingItems)
        Row(out, k)("id", r.event_billing_item_id)("ios", r.ios_item_id)("aos", r.aos_item_id)(
            "iosPrice", r.ios_price_name)("aosPrice", r.aos_price_name);
    Section(out, "gold slot prices");
    for (const auto& [k, v] : s.dragonGoldSlotPrices) Row(out, k)("price", v);
    Section(out, "treasure boxes");
    for (const auto& [k, r] : s.treasureBoxes)
        Row(out, k)("name", r.name)("list", r.is_display_list)("bg", r.bg_res)("rows", r.row_count);
    Section(out, "treasure box contents");
    // One line per reward, each starting with the key of its box: a box with three rewards gives
    // three lines with the same key, and a box with none gives no line.
    for (const auto& [k, rows] : s.treasureBoxRewardGroups)
        for (const auto& r : rows)
            Row(out, k)("group", r.treasure_box_reward_group_id)("kind", r.kind)("ref", r.reward_ref_id)(
                "stats", r.stats)("dname", r.dragon_name)("dl", r.dragon.level)("dr", r.dragon.race)(
                "dh", r.dragon.hatchling)
                .List("dc", r.dragon.costume)
                .List("buff", r.mating_buffs);
    Section(out, "lair expansion");
    for (const auto& [k, r] : s.lairExpands)
        Row(out, k)("step", r.step)("plus", r.plus_num)("ct", r.currency_type)("ca", r.currency_amount);
}

void DumpQuestTables(std::ostringstream& out, const DataManager& s) {
    Section(out, "quests");
    // The two conditions sit in parallel arrays. Index 0 goes to the labels ending in 1 and index
    // 1 to those ending in 2, so t1, c1, p1, q1 and i1 belong together.
    for (const auto& [k, r] : s.quests)
        Row(out, k)("title", r.quest_title)("desc", r.quest_desc)("t1", r.condition_title[0])(
            "t2", r.condition_title[1])("c1", r.condition_type[0])("c2", r.condition_type[1])(
            "p1", r.condition_param1[0])("p2", r.condition_param1[1])("q1", r.condition_param2[0])(
            "q2", r.condition_param2[1])("i1", r.condition_image[0])("i2", r.condition_image[1])(
            "unlock", r.is_unlock)("price", r.unlock_currency_amount)("xp", r.reward_town_xp)(
            "gold", r.reward_gold)("cash", r.reward_cash)("heart", r.reward_heart)("energy", r.reward_energy)(
            "items", r.quest_reward_items)("npc", r.require_quest_npc_id)(
            "fobjects", r.reward_fobject_id_list)("fobject", r.reward_fobject_id)(
            "ball", r.reward_dragon_ball_id)("collection", r.reward_collection_item_id)(
            "min", r.require_town_level_min)("max", r.require_town_level_max)("prev", r.prev_quest1_id)(
            "start", r.start_npc_script)("startFlag", r.start_npc_script_flag)("finish", r.finish_npc_script)(
            "finishFlag", r.finish_npc_script_flag)("type", r.quest_type)("order", r.quest_order);
    Section(out, "quest npcs");
    for (const auto& [k, r] : s.questNpcs)
        Row(out, k)("id", r.quest_npc_id)("name", r.name)("talk", r.talk_portrait)("icon", r.icon)(
            "off", r.disable_icon);
    Section(out, "tile groups");
    for (const auto& [k, r] : s.tileGroups)
        Row(out, k)("x", r.pos_x)("y", r.pos_y)("rep", r.rep_object_id)("lvl", r.prev_town_level)(
            "ct", r.currency_type)("ca", r.currency_amount)("cash", r.cash_unlock_amount)
            .List("refs", r.ref_tile_group_ids)("name", r.tile_name)("far", r.far_level)(
                "prereq", r.prereq_npc_script)("prereqFlag", r.prereq_npc_script_flag)(
                "level", r.level_npc_script)("levelFlag", r.level_npc_script_flag)(
                "farScript", r.far_npc_script)("farFlag", r.far_npc_script_flag);
    Section(out, "locked land objects");
    for (const auto& [k, r] : s.tileGroupFObjects)
        Row(out, k)("x", r.pos_x)("y", r.pos_y)("dir", r.dir)("fobject", r.fobject_id);
    Section(out, "research");
    for (const auto& [k, r] : s.researches)
        Row(out, k)("name", r.research_name)("time", r.research_time)("lvl", r.require_town_level)(
            "gold", r.try_gold)("energy", r.try_energy)("rg", r.reward_gold)("rh", r.reward_heart)(
            "rx", r.reward_town_xp);
    Section(out, "npc templates");
    for (const auto& [k, r] : s.npcTemplates)
        Row(out, k)("id", r.npc_classid)("speed", r.speed)("sprite", r.sprite)
            .List("costume", r.costume)("talk", r.talk_type)("interval", r.talk_interval_sec)(
                "script", r.script)("touch", r.script_touch)("friend", r.script_friend)(
                "levelup", r.script_dragon_levelup);
    Section(out, "npc conditions");
    for (const auto& [k, r] : s.npcConditions)
        Row(out, k)("id", r.id)("npc", r.npc_classid)("type", r.condition_type)("num", r.condition_num);
}

void DumpItemTables(std::ostringstream& out, const DataManager& s) {
    Section(out, "collections");
    for (const auto& [k, r] : s.collections) {
        Line line = Row(out, k);
        line("name", r.name)("type", r.collection_type)("reward", r.reward_res_csv_type)(
            "ref", r.reward_ref_id)("cnt", r.reward_cnt)("skipType", r.skip_currency_type)(
            "skip", r.skip_currency_amount);
        // The labels item, id and n repeat for each item on the same line, so two items give the
        // three fields twice, in stored order.
        for (const auto& item : r.items) line("item", item.object_kind)("id", item.ref_id)("n", item.cnt);
    }
    Section(out, "collection ids");
    // The id list is dumped apart from the table, so its own order and any duplicates can be seen.
    // It has no key, so the line begins with a space.
    Line{out}.List("ids", s.collectionIds);
    Section(out, "collection items");
    for (const auto& [k, r] : s.collectionItems) Row(out, k)("name", r.name)("image", r.image);
    Section(out, "usable items");
    for (const auto& [k, r] : s.usableItems) {
        Line line = Row(out, k);
        line("id", r.usable_item_id)("name", r.name)("image", r.image)("sprite", r.sprite)("scale", r.scale)(
            "oy", r.offset_y)("effect", r.effect_type_string)("stats", r.stats);
        for (const auto& entry : r.package_list)
            line("pkg", entry.object_kind)("ref", entry.ref_id)("n", entry.count);
    }
    Section(out, "dragon balls");
    for (const auto& [k, r] : s.dragonBalls)
        Row(out, k)("id", r.ball_id)("name", r.name)("type", r.type)("power", r.breath_power)(
            "breath", r.breath_costume_index)("image", r.image);
    Section(out, "dragon grades");
    for (const auto& [k, r] : s.dragonGrades)
        Row(out, k)("grade", r.dragon_grade)("max", r.max_price)("st", r.sell_currency_type)(
            "sa", r.sell_currency_amount);
    Section(out, "parts grades");
    for (const auto& [k, r] : s.partsGrades)
        Row(out, k)("parts", r.parts)("index", r.index)("grade", r.parts_grade);
    Section(out, "dragon parts grades");
    for (const auto& [k, r] : s.dragonPartsGrades)
        Row(out, k)("grade", r.dragon_parts_grade)("goal", r.max_grade_dragon_cnt)("support", r.support_cash);
}

void DumpBattleTables(std::ostringstream& out, const DataManager& s) {
    Section(out, "battle enemies");
    for (const auto& [k, r] : s.battleEnemies)
        Row(out, k)("type", r.type)("boss", r.is_bose)("name", r.name)("sprite", r.sprite)("scale", r.scale)(
            "oy", r.offset_y)("lvl", r.level)("min", r.min_level)("hp", r.hp)("race", r.race)("hatchling",
                                                                                              r.hatchling)
            .List("costume", r.costume)("tg", r.try_gold)("tc", r.try_cash)("te", r.try_energy)(
                "th", r.try_heart)("skipType", r.skip_currency_type)("skip", r.skip_currency_amount)(
                "attack", r.snd_attack)("hit", r.snd_hit)("die", r.snd_die)("bgm", r.snd_bgm)(
                "bg", r.bg_image)("bgScale", r.bg_scale)("spectator", r.sprite_spectator);
    Section(out, "battle enemy ids");
    Line{out}.List("ids", s.battleEnemyIds);
    Section(out, "medals");
    for (const auto& [k, r] : s.battleMedalRewards) {
        Line line = Row(out, k);
        // Writes three groups whatever they hold, so win_cnt and rewards must each have at least
        // three elements. The index ties a win count to its reward.
        for (int i = 0; i < 3; ++i)
            line("win", r.win_cnt[i])("ref", r.rewards[i].ref_id)("kind", r.rewards[i].object_kind)(
                "n", r.rewards[i].count);
    }
    Section(out, "start items");
    for (const auto& [k, r] : s.battleStartItems)
        Row(out, k)("name", r.name)("tg", r.try_gold)("tc", r.try_cash)("te", r.try_energy)(
            "th", r.try_heart)("desc", r.description);
    Section(out, "breaths");
    for (const auto& [k, r] : s.battleBreaths) Row(out, k)("dragon", r.sndDragon)("monster", r.sndMonster);
    Section(out, "adventure maps");
    // Only the two sizes are recorded, so this shows a map gained or lost but not a change inside
    // one.
    out << "count=" << s.adventureMaps.size() << " ids=" << s.adventureMapIds.size() << '\n';
}

void DumpSocialTables(std::ostringstream& out, const DataManager& s) {
    Section(out, "friend npcs");
    for (const auto& [k, r] : s.friendNpcs)
        Row(out, k)("image", r.image)("large", r.large_image)("balloon", r.balloon_image);
    Section(out, "touch areas");
    for (const auto& [k, r] : s.spriteTouchAreas)
        Row(out, k)("x1", r.minus_x)("y1", r.minus_y)("x2", r.plus_x)("y2", r.plus_y);
    Section(out, "constants");
    for (const auto& [k, v] : s.constants) Row(out, k)("value", v);
    Section(out, "invite messages");
    // Messages have no key, so position alone identifies them. The braces matter: with Line(out)
    // in their place, the statement would be read as declaring a variable called out.
    for (const auto& text : s.inviteMessages) Line{out}("text", text);
    Section(out, "present messages");
    for (const auto& text : s.presentMessages) Line{out}("text", text);
    Section(out, "messenger presents");
    // Both tables share this heading; the first label tells them apart, "to" for receiver rows and
    // "from" for sender rows.
    for (const auto& r : s.kakaoReceiverPresents) Line{out}("to", r.object_kind)("ref", r.ref_id)("n", r.cnt);
    for (const auto& r : s.kakaoSenderPresents) Line{out}("from", r.object_kind)("ref", r.ref_id)("n", r.cnt);
    Section(out, "dragon slots");
    for (const auto& [k, v] : s.dragonSlots) Row(out, k)("matings", v);
    Section(out, "spread costs");
    for (const auto& r : s.partsSpreadCosts) {
        // There is no key, so a row is known by its position. The named Line stays open for the
        // idx lists, one for each element of parts_idx.
        Line line(out);
        line("g", r.cost_gold)("c", r.cost_cash)("e", r.cost_energy)("h", r.cost_heart)("cool", r.cooltime)(
            "retry", r.retry_cash)("rate", r.retry_rate);
        for (const auto& list : r.parts_idx) line.List("idx", list);
    }
    Section(out, "spread grade rates");
    for (const auto& [k, r] : s.partsSpreadGradeRates)
        Row(out, k)("grade", r.dragon_parts_grade)("dg", r.dragon_grade)("max", r.max_price)("rate",
                                                                                             r.spread_rate);
}

void DumpMuseumTables(std::ostringstream& out, const DataManager& s) {
    Section(out, "museum chapters");
    for (const auto& [k, r] : s.museumChapters) {
        // This temporary ends its line at the semicolon, before the rewards are written. If it
        // were named and kept open, the chapter's fields and the first reward would run together.
        Row(out, k)("min", r.min_level)("event", r.is_event)("start", r.event_start_date)("end",
                                                                                          r.event_end_date);
        for (const auto& [count, reward] : r.rewards) {
            // Rewards get lines of their own under the chapter, indented by two spaces and keyed
            // by count: count 5 gives "  reward 5:".
            Line line = Row(out, "  reward " + std::to_string(count));
            line("clear", reward.clear_count)("done", reward.rewarded);
            for (const auto& slot : reward.rewards) line("type", slot.type)("id", slot.id)("n", slot.amount);
        }
    }
    Section(out, "museums");
    for (const auto& [k, r] : s.museums) {
        // Stays open to the end of the body, so the req lists and then the reward slots all join
        // the museum's single line.
        Line line = Row(out, k);
        line("done", r.rewarded)("chapter", r.chapter_id)("name", r.dragon_name)(
            "hatchling", r.dragon_is_hatchling)("race", r.dragon_race)
            .List("display", r.display_costume);
        for (const auto& [slot, values] : r.costume_requirements)
            line.List(("req" + std::to_string(slot)).c_str(), values);
        for (const auto& slot : r.rewards) line("type", slot.type)("id", slot.id)("n", slot.amount);
    }
}

}  // namespace

// The order of these calls is the order of the sections, so moving one shifts whole blocks of text
// although no record has changed. Each call ends with a finished line, so the next heading starts
// at the beginning of a line.
std::string DumpStore(const DataManager& store) {
    std::ostringstream out;
    DumpTownTables(out, store);
    DumpShopTables(out, store);
    DumpQuestTables(out, store);
    DumpItemTables(out, store);
    DumpBattleTables(out, store);
    DumpSocialTables(out, store);
    DumpMuseumTables(out, store);
    return out.str();
}
