#!/usr/bin/env python3
"""Writes tools/testserver/data/friend_towns.json: a town of its own for each sample player the test
server seeds (the friends, visitors and players its lists name), so that a visit shows whose town it
is. Each town keeps the list's master dragon as its dragon 71, has a second dragon 72 (and some a
third and a fourth), a lair for each, gold mines, and some of a money tree, a research institute,
an arena, a collection hall, cherry trees and rocks, on the two lands a new town owns. The visit
sample's own town (露米, 20013) is the sample reply itself and gets no entry. The same input always
writes the same file.

    python3 tools/make_friend_towns.py
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "testserver", "data")
REPLIES = os.path.join(DATA, "replies")
VISITED_SAMPLE = 20013

# master_field_object.csv: id -> (width, height)
SIZES = {1001: (2, 2), 1002: (2, 2), 1004: (1, 1), 1007: (3, 3), 1009: (2, 2), 1010: (2, 2),
         1011: (1, 1), 1012: (2, 2), 1013: (3, 3)}
NAMES = ["青云", "赤霞", "墨影", "银月", "紫电", "飞雪", "流光", "碧波", "烈风", "玄冰", "金鳞", "火羽",
         "苍岚", "白露", "雷鸣", "晨曦", "夜歌", "松针", "石榴", "琥珀", "海螺", "柳絮", "桃桃", "蓝莓",
         "豆沙", "芝麻", "米粒", "小虎", "大橙", "阿土", "星河", "山茶"]
LANDS_WIDE, LANDS_HIGH = 18, 9  # lands 0 and 1: cells 0..17 by 0..8


def players():
    """Every seeded player but the visit sample, with the master dragon its list row shows."""
    found = {}
    login = json.load(open(os.path.join(REPLIES, "auth_login.json"), encoding="utf-8"))["D"]
    lists = [login.get("FRIEND_LIST", []), login.get("VISIT_LIST", [])]
    for name, key in [("friend_list.json", "FRIEND_LIST"), ("friend_find.json", "LIST"),
                      ("friend_recommend.json", "LIST"), ("friend_visitlist.json", "VISIT_LIST")]:
        lists.append(json.load(open(os.path.join(REPLIES, name), encoding="utf-8"))["D"][key])
    for rows in lists:
        for row in rows:
            account = row["ACCOUNT_NO"]
            if account == VISITED_SAMPLE:
                continue
            master = row.get("MASTER_DRAGON")
            if account not in found or (found[account] is None and master):
                found[account] = master
    return dict(sorted(found.items()))


def place(taken, rng, master_id):
    width, height = SIZES[master_id]
    spots = [(x, y) for y in range(LANDS_HIGH - height + 1) for x in range(LANDS_WIDE - width + 1)]
    rng.shuffle(spots)
    for x, y in spots:
        cells = {(x + dx, y + dy) for dx in range(width) for dy in range(height)}
        # A free ring around each object keeps the pictures apart.
        ring = {(cx + ox, cy + oy) for cx, cy in cells for ox in (-1, 0, 1) for oy in (-1, 0, 1)}
        if not ring & taken:
            taken |= cells
            return x, y
    raise SystemExit("no room for %d" % master_id)


def town(account, master, rng):
    names = rng.sample(NAMES, 3)
    dragons = [{"NO": 71, "NAME": master["NAME"] if master else names[2], "RACE": master["RACE"] if master else 0,
                "BALL_ID": 7001 + rng.randrange(3), "IS_MASTER": 1,
                "LEVEL": master["LEVEL"] if master else rng.randint(3, 9), "XP": 5,
                "BIRTHDAY": 1690000000 + account, "COOLTIME_MATING": 0}]
    for number in range(72, 72 + rng.randint(1, 3)):
        dragons.append({"NO": number, "NAME": names[number - 72], "RACE": rng.randrange(2),
                        "BALL_ID": 7001 + rng.randrange(3), "IS_MASTER": 0, "LEVEL": rng.randint(1, 8),
                        "XP": rng.randrange(10), "BIRTHDAY": 1691000000 + account * 10 + number,
                        "COOLTIME_MATING": 0})
    kinds = [1002] * rng.randint(1, 3) + [1012] * rng.randint(0, 1)
    kinds += rng.sample([1009, 1007, 1013, 1010], rng.randint(1, 3))
    kinds += [1004] * rng.randint(0, 4) + [1011] * rng.randint(0, 2)
    taken = set()
    objects = []
    number = 101
    for dragon in dragons:
        x, y = place(taken, rng, 1001)
        objects.append({"NO": number, "MASTER_FOBJECT_ID": 1001, "DRAGON_NO": dragon["NO"], "POS_X": x,
                        "POS_Y": y, "DIR": 0})
        number += 1
    for kind in kinds:
        x, y = place(taken, rng, kind)
        row = {"NO": number, "MASTER_FOBJECT_ID": kind, "POS_X": x, "POS_Y": y, "DIR": 0}
        if kind in (1002, 1012):
            row["LAST_HARVEST"] = 1600000000
        if kind == 1009:
            row["MONEYTREE_ACCOUNT_NO"] = -1
        objects.append(row)
        number += 1
    return {"FOBJECT": objects, "DRAGON": dragons, "RESEARCHES": [], "TILE_GROUP_IDS": [0, 1]}


def main():
    towns = {}
    for account, master in players().items():
        towns[str(account)] = town(account, master, random.Random(account))
    with open(os.path.join(DATA, "friend_towns.json"), "w", encoding="utf-8") as out:
        json.dump(towns, out, ensure_ascii=False, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
