-- The test server's store. Each "-- version N" section is applied once, in order, to a store
-- below that version (PRAGMA user_version holds the version reached). Append new versions; never
-- edit one that has shipped. Columns named "extra" hold the record's other members as a JSON
-- object, served back as they are.

-- version 1
-- Accounts and who they are: the game account, the publisher's member number it logs in with (and
-- the game service's id of a sample friend), the account server's login ids of each member, and
-- the status array every reply reports (slot 0 level, 1 XP, 2 gold, 3 rubies, 4 energy, 5 hearts,
-- then the account's other counters).
CREATE TABLE account (
    account_no INTEGER PRIMARY KEY,
    member_no INTEGER UNIQUE,
    nickname TEXT NOT NULL,
    platform_id TEXT NOT NULL DEFAULT '',
    town_no INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL
);
CREATE TABLE identity (
    login_id TEXT PRIMARY KEY,
    member_no INTEGER NOT NULL,
    nickname TEXT NOT NULL
);
CREATE TABLE status_slot (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    slot INTEGER NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (account_no, slot)
);
-- Numbers handed out per account and sequence; account 0 holds the store-wide sequences.
CREATE TABLE number_sequence (
    account_no INTEGER NOT NULL,
    name TEXT NOT NULL,
    next_no INTEGER NOT NULL,
    PRIMARY KEY (account_no, name)
);
CREATE TABLE purchase (
    purchase_no INTEGER PRIMARY KEY AUTOINCREMENT,
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    shop_id INTEGER NOT NULL,
    currency INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    bought INTEGER NOT NULL
);
CREATE INDEX purchase_by_account ON purchase (account_no, shop_id);

-- version 2
-- The town: field objects, tile groups, researches, dragons (standing or stored), the inventory,
-- balls, collections and museum, quests, friends, gifts, wall messages, and the account's other
-- counters (dragon slots, lairs, mating count ...) and its buffs.
CREATE TABLE field_object (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    object_no INTEGER NOT NULL,
    master_id INTEGER NOT NULL,
    dragon_no INTEGER,
    pos_x INTEGER NOT NULL,
    pos_y INTEGER NOT NULL,
    dir INTEGER NOT NULL,
    extra TEXT NOT NULL DEFAULT '{}',
    PRIMARY KEY (account_no, object_no)
);
CREATE TABLE tile_group (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    group_id INTEGER NOT NULL,
    PRIMARY KEY (account_no, group_id)
);
CREATE TABLE research (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    fobject_no INTEGER NOT NULL,
    dragon_no INTEGER NOT NULL,
    research_id INTEGER NOT NULL,
    end_date INTEGER NOT NULL,
    PRIMARY KEY (account_no, fobject_no, dragon_no)
);
CREATE TABLE dragon (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    dragon_no INTEGER NOT NULL,
    name TEXT NOT NULL,
    race INTEGER NOT NULL,
    ball_id INTEGER NOT NULL,
    is_master INTEGER NOT NULL DEFAULT 0,
    level INTEGER NOT NULL DEFAULT 1,
    xp INTEGER NOT NULL DEFAULT 0,
    cooltime_mating INTEGER NOT NULL DEFAULT 0,
    stored INTEGER NOT NULL DEFAULT 0,
    extra TEXT NOT NULL DEFAULT '{}',
    PRIMARY KEY (account_no, dragon_no)
);
CREATE TABLE inventory (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    kind INTEGER NOT NULL,
    item_id INTEGER NOT NULL,
    count INTEGER NOT NULL,
    position INTEGER NOT NULL,
    PRIMARY KEY (account_no, kind, item_id)
);
CREATE TABLE dragon_ball (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    ball_id INTEGER NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (account_no, ball_id)
);
CREATE TABLE collection_item (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    item_id INTEGER NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (account_no, item_id)
);
CREATE TABLE museum_progress (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    museum_id INTEGER NOT NULL,
    rewarded INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (account_no, museum_id)
);
CREATE TABLE quest (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    quest_id INTEGER NOT NULL,
    state TEXT NOT NULL,
    PRIMARY KEY (account_no, quest_id)
);
CREATE TABLE friend (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    friend_no INTEGER NOT NULL,
    PRIMARY KEY (account_no, friend_no)
);
CREATE TABLE gift (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    gift_no INTEGER NOT NULL,
    from_account_no INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    item_id INTEGER NOT NULL,
    count INTEGER NOT NULL,
    sent INTEGER NOT NULL,
    PRIMARY KEY (account_no, gift_no)
);
CREATE TABLE wall_message (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    message_no INTEGER NOT NULL,
    from_account_no INTEGER NOT NULL,
    text TEXT NOT NULL,
    written INTEGER NOT NULL,
    PRIMARY KEY (account_no, message_no)
);
-- The account's single counters the login reports under their own key (MAX_DRAGON, LAIR_COUNT ...).
CREATE TABLE account_value (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (account_no, name)
);

-- version 3
-- The social side: a gift is a present (box 0) or a friend gift (box 1), taken once (a present
-- stays listed as taken until deleted), its message and any dragon it carries in "extra"; a wall
-- message may be secret and keeps how its writer looked when it was written (level, names, master
-- dragon) in "extra"; a friend row keeps the list's other members in "extra"; each account has its
-- wall's greeting; every present sent to a friend is kept with its time, for the per-friend
-- cool-down and the daily count.
ALTER TABLE gift ADD COLUMN box INTEGER NOT NULL DEFAULT 0;
ALTER TABLE gift ADD COLUMN accepted INTEGER NOT NULL DEFAULT 0;
ALTER TABLE gift ADD COLUMN extra TEXT NOT NULL DEFAULT '{}';
ALTER TABLE wall_message ADD COLUMN secret INTEGER NOT NULL DEFAULT 0;
ALTER TABLE wall_message ADD COLUMN extra TEXT NOT NULL DEFAULT '{}';
ALTER TABLE friend ADD COLUMN extra TEXT NOT NULL DEFAULT '{}';
ALTER TABLE account ADD COLUMN greeting TEXT NOT NULL DEFAULT '';
CREATE TABLE present_sent (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    friend_no INTEGER NOT NULL,
    sent INTEGER NOT NULL
);
CREATE INDEX present_sent_by_account ON present_sent (account_no, friend_no, sent);
-- Money hung on the money trees: the tree's town, the hang's number, the tree, who hung it, in
-- which currency, how much, the hanger's message and when. A town's history lists its rows.
CREATE TABLE moneytree_hang (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    hang_no INTEGER NOT NULL,
    fobject_no INTEGER NOT NULL,
    from_account_no INTEGER NOT NULL,
    currency_type INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    message TEXT NOT NULL,
    hung INTEGER NOT NULL,
    PRIMARY KEY (account_no, hang_no)
);
-- The account's progress: event collection sets completed (once each), and the town's dragon
-- tournament as the login lists it.
CREATE TABLE collection_claim (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    collection_id INTEGER NOT NULL,
    PRIMARY KEY (account_no, collection_id)
);
CREATE TABLE tournament (
    account_no INTEGER PRIMARY KEY REFERENCES account(account_no),
    record TEXT NOT NULL
);
-- The mission battle the account was sent and has not finished: its dragon, enemy, outcome and the
-- drops of its turns (turn number -> HIT_DROP), so a finish is checked and paid once, across a restart.
CREATE TABLE mission_battle (
    account_no INTEGER PRIMARY KEY REFERENCES account(account_no),
    dragon_no INTEGER NOT NULL,
    enemy_id INTEGER NOT NULL,
    won INTEGER NOT NULL,
    drops TEXT NOT NULL
);
-- The laboratory's failed first try a paid retry may still finish: its laboratory, base dragon,
-- part, and the parts of the dragon it consumed.
CREATE TABLE spread_attempt (
    account_no INTEGER PRIMARY KEY REFERENCES account(account_no),
    lab_no INTEGER NOT NULL,
    base_no INTEGER NOT NULL,
    part INTEGER NOT NULL,
    resource_parts TEXT NOT NULL
);
-- The hatchery: the matings that laid eggs (the two parents as they were then, shown on the eggs'
-- pages) and each egg in a lair of the account, hatching at complete_time (seconds); the egg's
-- other members (FROM, COSTUME01 to COSTUME12, PRICE_PARTS) in extra.
CREATE TABLE mating (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    request_no INTEGER NOT NULL,
    dragon_no INTEGER NOT NULL,
    to_account_no INTEGER NOT NULL,
    to_dragon_no INTEGER NOT NULL,
    extra TEXT NOT NULL DEFAULT '{}',
    PRIMARY KEY (account_no, request_no)
);
CREATE TABLE lair_egg (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    lair_no INTEGER NOT NULL,
    request_no INTEGER,
    race INTEGER NOT NULL,
    level INTEGER NOT NULL,
    complete_time INTEGER NOT NULL,
    extra TEXT NOT NULL DEFAULT '{}',
    PRIMARY KEY (account_no, lair_no)
);

-- version 4
-- The mating receipts waiting on the account's dragons: a partner's mating with the dragon earned
-- hearts and gold, which the owner takes by tapping the dragon (paid with the harvest batch).
CREATE TABLE mating_receipt (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    dragon_no INTEGER NOT NULL,
    from_account_no INTEGER NOT NULL,
    receipt_cnt INTEGER NOT NULL,
    heart INTEGER NOT NULL,
    gold INTEGER NOT NULL,
    npc INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (account_no, dragon_no)
);
-- The museum's chapter rewards taken (the entries rewarded are museum_progress rows); the daily
-- calendars as the account's last login showed them (their days and rewards, as JSON text), so a
-- day is paid as shown across a restart (the days taken are account_value counters).
CREATE TABLE museum_chapter_claim (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    chapter_id INTEGER NOT NULL,
    clear_count INTEGER NOT NULL,
    PRIMARY KEY (account_no, chapter_id, clear_count)
);
CREATE TABLE daily_calendar (
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    event_id INTEGER NOT NULL,
    days TEXT NOT NULL,
    PRIMARY KEY (account_no, event_id)
);
-- The quests' conditions (master_quest.csv's, written when the server starts): what the actions
-- count towards an open quest's condition slot, on which subject, up to which target.
CREATE TABLE quest_condition (
    quest_id INTEGER NOT NULL,
    slot INTEGER NOT NULL,
    type TEXT NOT NULL,
    subject INTEGER NOT NULL,
    target INTEGER NOT NULL,
    PRIMARY KEY (quest_id, slot)
);
CREATE INDEX quest_condition_by_type ON quest_condition (type, subject);
-- The town's lists are served in the order their records were made: an index on the account alone
-- holds each account's rows in rowid order, so a login reads them without sorting.
CREATE INDEX field_object_by_account ON field_object (account_no);
CREATE INDEX dragon_by_account ON dragon (account_no);
CREATE INDEX research_by_account ON research (account_no);
CREATE INDEX dragon_ball_by_account ON dragon_ball (account_no);
CREATE INDEX quest_by_account ON quest (account_no);
CREATE INDEX friend_by_account ON friend (account_no);

-- version 5
-- Every dragon holds its parts price: one written before had none where its row lacked it, and the
-- mating charge read it as 0 while the client read a missing price as -1.
UPDATE dragon SET extra = json_set(extra, '$.PRICE_PARTS', 0)
    WHERE CASE WHEN json_valid(extra) THEN json_type(extra, '$.PRICE_PARTS') IS NULL ELSE 0 END;

-- version 6
-- What decides money and identity, kept here and nowhere else: every billing order credited (its
-- id is the store receipt's transaction, so a receipt credits once, across restarts), the members
-- the account server made (a member number is given once) and the login ids that play each. The
-- header's application id marks the file as a store of this server.
CREATE TABLE billing_order (
    order_id TEXT PRIMARY KEY,
    buyer_no INTEGER NOT NULL,
    account_no INTEGER NOT NULL REFERENCES account(account_no),
    product_id TEXT NOT NULL,
    cash INTEGER NOT NULL,
    credited INTEGER NOT NULL
);
CREATE TABLE member (
    member_no INTEGER PRIMARY KEY,
    nickname TEXT NOT NULL
);
INSERT OR IGNORE INTO member (member_no, nickname) SELECT member_no, nickname FROM identity ORDER BY rowid;
CREATE TABLE member_login (
    login_id TEXT PRIMARY KEY,
    member_no INTEGER NOT NULL REFERENCES member(member_no)
);
INSERT INTO member_login (login_id, member_no) SELECT login_id, member_no FROM identity;
DROP TABLE identity;
ALTER TABLE member_login RENAME TO identity;
CREATE INDEX identity_by_member ON identity (member_no);
PRAGMA application_id = 1146384247;

-- version 7
-- The reply each kept action that changed the store got, under its signed request target (the
-- account that signed it, the signature and the request's time), so that an exact replay of it (a
-- retry after a lost reply) is answered as then and acts on nothing. A row lives as long as the login
-- key that signed it can be used; rows kept before the oldest usable key was issued are pruned.
CREATE TABLE answered_request (
    account_no INTEGER NOT NULL,
    signature TEXT NOT NULL,
    signed_at INTEGER NOT NULL,
    action TEXT NOT NULL,
    reply TEXT NOT NULL,
    kept_at INTEGER NOT NULL,
    PRIMARY KEY (account_no, signature, signed_at)
);
CREATE INDEX answered_request_by_age ON answered_request (kept_at);

-- version 8
-- A kept reply names the login key that signed it (by the key's MD5, never the key itself), so it
-- is pruned once that key can no longer be used, whatever other keys stay in use.
ALTER TABLE answered_request ADD COLUMN signed_by TEXT NOT NULL DEFAULT '';
CREATE INDEX answered_request_by_key ON answered_request (signed_by);

-- version 9
-- Rows that name a dragon the town no longer holds (a parts transfer once used up a dragon at
-- research, in the tournament, or the master): such a research ends with nothing paid, such a
-- tournament entry is withdrawn (no prize is paid for it), and a town left with dragons standing
-- and no master names the standing dragon of the lowest number, as storing the master does.
DELETE FROM research WHERE NOT EXISTS (
    SELECT 1 FROM dragon WHERE dragon.account_no = research.account_no AND dragon.dragon_no = research.dragon_no);
UPDATE tournament SET record = json_set(record, '$.DRAGON_NO', 0, '$.DRAGON_RANK', 0)
    WHERE json_valid(record) AND COALESCE(json_extract(record, '$.DRAGON_NO'), 0) > 0 AND NOT EXISTS (
        SELECT 1 FROM dragon WHERE dragon.account_no = tournament.account_no
            AND dragon.dragon_no = json_extract(tournament.record, '$.DRAGON_NO'));
UPDATE dragon SET is_master = 1
    WHERE stored = 0
        AND dragon_no = (SELECT MIN(d.dragon_no) FROM dragon d WHERE d.account_no = dragon.account_no AND d.stored = 0)
        AND NOT EXISTS (SELECT 1 FROM dragon m WHERE m.account_no = dragon.account_no AND m.is_master > 0);

-- version 10
-- A research that names a dragon its town does not hold, whichever server wrote it: an earlier one
-- seeded the visit sample's town (dragon 99's research beside 71 and 72) after version 9's mend had
-- run on a store with no towns yet. Such a research ends with nothing paid, as version 9's did.
DELETE FROM research WHERE NOT EXISTS (
    SELECT 1 FROM dragon WHERE dragon.account_no = research.account_no AND dragon.dragon_no = research.dragon_no);

-- version 11
-- An order's rubies are kept whole: `cash` is what the purse took, `kept` what its cap left over,
-- which waits for the account as a present in its gift box. Orders before this were credited as
-- `cash` says.
ALTER TABLE billing_order ADD COLUMN kept INTEGER NOT NULL DEFAULT 0;
