#!/usr/bin/env python3
"""Lists every file outside the town field's folders that reaches the field through a global, and
every part instance the field's folders hand out, and fails on any.

The field's folders are Scene/GameScene/Field, FieldCore, FieldPanels and FieldHud. Another feature
reaches the field through the views the field hands it at registration (AllFieldViews) and through
nothing else: not the field's free functions (TownField::), not the scene's instance
(SceneMainField::Get(), GetSceneMainField(), KeptScene<SceneMainField>), not the scene's header
(which hands out all of the above), and not a part's own instance. A part's instance is a Get()
the field folders define on the scene's (X& X::Get() { return SceneMainField::Get().Part(); }), and
any `static X& Get();` their headers declare, however its definition is written, unless that
definition keeps an instance of its own (X& X::Get() { static X name; ...): such a class lives
apart from the scene (the table of hand-offs that features fill at registration, say) and features
may use it.

Inside the field, a part is handed the siblings it uses when it is made, so the field's folders
declare and define no part instance at all: each is reported where it is declared or defined. Nor
does a field file name the scene's instance, but for the few listed in field_instance_files.txt
beside this script (the scene's own files, and what outlives one field scene and must find the one
held): any other is reported at each line that names it. Nor does a field file take the whole scene
(include its header, or hold, take or return a SceneMainField reference or pointer), but for those
listed in field_scene_files.txt: the scene's own files and the few that act on it whole.

Outside the field, the set of every view (AllFieldViews) is named only where the features are
registered (FeatureRegistrations.cpp): a feature's screen, replies and hooks declare in their header
the views they use (using XViews = FieldViews<FieldLink::Town, ...>), are handed that set and reach
no other view. The whole set is the field's set that lists every link of FieldViews.h, found by what
it lists rather than by its name; naming it, or including its header or a field header that includes
that one, reaches every view. Each view a set lists is used by what names the set: called on an
object of the set (a parameter of its type in that function, a member of its type in the sources of
its class), or handed on to a callee whose own set lists it. A view listed and not used is reported
where the set is declared. A set counts as handed on only where a call passes an object of this set
to a function declared to take the other set, not where the users call a function of the same name
with something else (every screen's Register) or merely include a header that declares it. A
folder's registration is handed the join of the sets its screens, replies and hooks name (using
XFeatureViews = JoinedFieldViews<XListViews, ...>): the compiler holds that the join lists no view
but theirs, and that nothing it is handed to takes a view it lacks; each set the join names must be
handed on so, and one that is not is reported where the join is declared. A set of replies that both
calls views and hands the field on is a join too (using XReplyViews = JoinedFieldViews<XReplyCalls,
...>): the set it names beside it and nowhere else (XReplyCalls, declared in the same header and named
only in its joins) lists the views its handlers call themselves, each of which must be called on an
object of the join, not merely handed on; the other sets it names must be handed on as above.

Usage: check_field_reach.py [--root DIR]
Prints each finding as an error, then the count of files and of part instances. Exit status 0 when
there is none, 1 otherwise.
"""
import argparse
import pathlib
import re
import sys

FIELD_FOLDERS = ("Field", "FieldCore", "FieldPanels", "FieldHud")
PART_GET = re.compile(r"^(\w+)& \1::Get\(\) \{ return SceneMainField::Get\(\)", re.M)
DECLARED_GET = re.compile(r"\bstatic\s+(\w+)\s*&\s*Get\s*\(\s*\)\s*;")
SCENE_INSTANCE = (r"\bSceneMainField::Get\(\)", r"\bGetSceneMainField\(", r"\bKeptScene\s*<\s*SceneMainField\s*>")
ALLOWED_LIST = pathlib.Path(__file__).resolve().with_name("field_instance_files.txt")
SCENE_FILES_LIST = pathlib.Path(__file__).resolve().with_name("field_scene_files.txt")
SCENE_HEADER = re.compile(r'#\s*include\s*[<"](?:[\w./]*/)?Field/SceneMainField\.h[">]')
WHOLE_SCENE = re.compile(SCENE_HEADER.pattern + r"|\bSceneMainField\s*(?:const\s*)?[&*]")


VIEWS_ROOT = "Scene/GameScene/FeatureRegistrations.cpp"
VIEW_SET = re.compile(r"\busing\s+(\w+)\s*=\s*FieldViews\s*<([^;]*)>\s*;")
JOINED_SET = re.compile(r"\busing\s+(\w+)\s*=\s*JoinedFieldViews\s*<([^;]*)>\s*;")
LINK = re.compile(r"\bstruct\s+(\w+)\s*\{[^}]*\(\s*\*\s*(\w+)\s*\)\s*\(\s*\)")
INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')
CLASS = re.compile(r"^(?:class|struct)\s+(\w+)\b[^;]*$", re.M)


def link_calls(classes):
    """Each link of the field's views (FieldLink::X) and the name its view is called by."""
    views = classes / "Scene" / "GameScene" / "Field" / "FieldViews.h"
    return dict(LINK.findall(read(views))) if views.is_file() else {}


def set_declarations(classes, inside, pattern):
    """(header, set name, line, its list) of each set the pattern finds in a header outside the field."""
    for header in sorted(classes.rglob("*.h")):
        if any(folder in header.parents for folder in inside):
            continue
        text = read(header)
        for match in pattern.finditer(text):
            yield header, match.group(1), text.count("\n", 0, match.start()) + 1, match.group(2)


def view_sets(classes, inside):
    """(header, set name, line, links) of each set of views a file outside the field declares."""
    for header, name, line, listed in set_declarations(classes, inside, VIEW_SET):
        yield header, name, line, re.findall(r"FieldLink::(\w+)", listed)


def joined_sets(classes, inside):
    """(header, set name, line, sets joined) of each join of sets a file outside the field declares."""
    for header, name, line, listed in set_declarations(classes, inside, JOINED_SET):
        yield header, name, line, re.findall(r"\w+", listed)


def set_users(header, name):
    """The files of the header's folder that name the set or define a member of a class it declares."""
    owners = [c for c in CLASS.findall(read(header)) if c != name]
    named = re.compile(rf"\b{name}\b" + "".join(rf"|\b{c}::" for c in owners))
    return [source for source in sorted(header.parent.iterdir())
            if source.suffix in (".cpp", ".h") and named.search(read(source))]


def find_whole_set(classes, inside):
    """The set that lists every view of the field, and a pattern of what reaches it outside the field:
    its name, or an include of the header that declares it or of a field header that includes that
    one (FieldFeatureLinks.h hands the set out). Found by what it lists, so a rename of the set or of
    its header keeps it found; None when the field's headers declare no such set."""
    every = set(link_calls(classes))
    headers = [header for folder in inside if folder.is_dir() for header in sorted(folder.glob("*.h"))]
    for header in headers:
        for match in VIEW_SET.finditer(read(header)):
            if every and set(re.findall(r"FieldLink::(\w+)", match.group(2))) == every:
                name, path = match.group(1), str(header.relative_to(classes))
                handing = [path] + [str(other.relative_to(classes)) for other in headers
                                    if path in INCLUDE.findall(read(other))]
                includes = "|".join(re.escape(h) for h in handing)
                return name, re.compile(rf'\b{name}\b|#\s*include\s*[<"](?:[\w./]*/)?(?:{includes})[">]')
    return None


def body_at(text, start):
    """The text of the brace block that opens at start, up to its closing brace."""
    depth = 0
    for end in range(start, len(text)):
        depth += {"{": 1, "}": -1}.get(text[end], 0)
        if depth == 0:
            return text[start:end + 1]
    return text[start:]


def set_scopes(users, name):
    """(names, text) where the users hold an object of the set: a function's parameter of its type
    within that function's body; a member of its type (also one kept in a template,
    HandedFieldViews<QuestListViews> field_) within the sources that define the class's members; a
    variable of its type within its file."""
    texts = {source: read(source) for source in users}
    parameter = re.compile(rf"\b{name}\b\s*(?:const\s*)?[&*]?\s*(\w+)\s*[,)=]")
    kept = re.compile(rf"\b{name}\b\s*>?\s*(\w+)\s*[;={{]")
    for source, text in texts.items():
        for match in re.finditer(r"\(([^()]*)\)\s*(?:const\s*)?(?:override\s*)?(?:->\s*[\w:<>]+\s*)?\{", text):
            names = set(parameter.findall(match.group(1) + ")"))
            if names:
                yield names, body_at(text, match.end() - 1)
        for match in kept.finditer(text):
            owners = re.findall(r"^(?:class|struct)\s+(\w+)\b[^;]*$", text[:match.start()], re.M)
            if source.suffix == ".h" and owners:
                member_of = re.compile(rf"^[^\s#/][^;(]*\b{owners[-1]}::~?\w+\s*\(", re.M)
                yield {match.group(1)}, "\n".join(t for s, t in texts.items() if s == source or member_of.search(t))
            else:
                yield {match.group(1)}, text


def passes_set(text, callee, owners, names):
    """Whether the text calls the callee with one of the names as an argument, unqualified or qualified
    by one of the classes or namespaces the callee's header declares."""
    qualifier = rf"(?:\b(?:{'|'.join(owners)})::|(?<![\w:]))" if owners else r"(?<![\w:])"
    arguments = "|".join(re.escape(bound) for bound in names)
    return re.search(rf"{qualifier}{callee}\s*\([^;{{}}()]*(?<![\w.>])\*?\s*(?:{arguments})\b(?!\s*(?:\.|->|\())", text) is not None


def calls_view(text, names, call):
    """Whether the text calls the view on one of the names (field.menus(), field_->menus())."""
    held = "|".join(re.escape(bound) for bound in names)
    return re.search(rf"\b(?:{held})\s*(?:\.|->)\s*{call}\s*\(", text) is not None


def sets_passed(classes, users, header, scopes, candidates):
    """The sets a call passes this set to: a call that passes an object of it (a name the users give
    an object of its type) to a function the set's header, or a header its users include, declares
    taking one of candidates(path) of that header. A call of a function of the same name with
    something else (every screen has a Register, and a folder's registration calls them all with the
    folder's set), or a set the users merely see in a header they include for something else, is no
    hand-on."""
    passed = set()
    headers = {header} | {classes / included for source in users for included in INCLUDE.findall(read(source))}
    for path in headers:
        declarations = read(path) if path.is_file() else ""
        owners = CLASS.findall(declarations) + re.findall(r"\bnamespace\s+(\w+)\s*\{", declarations)
        for other in candidates(path):
            callees = re.findall(rf"\b(\w+)\s*\([^;{{}}()]*\b{other}\b", declarations)
            if any(passes_set(text, callee, owners, names) for callee in callees if callee not in ("FieldViews",)
                   for names, text in scopes):
                passed.add(other)
    return passed


def handed_on(classes, users, sets_by_header, header, name, scopes):
    """The links the users hand on: those of each set declared beside a function a call passes this
    set to (sets_passed)."""
    links_of = {other: found for entries in sets_by_header.values() for other, _, found in entries}

    def declared(path):
        return [other for other, _, _ in sets_by_header.get(path, []) if other != name]

    return {link for other in sets_passed(classes, users, header, scopes, declared) for link in links_of[other]}


def join_calls(classes, inside):
    """{(header, set name): the joins naming it} for each set that lists the views a join's own users
    call: declared in the header of a join that names it, and named nowhere else in its folder nor
    anywhere else in that header."""
    joins = {}
    for header, name, _, joined in joined_sets(classes, inside):
        for other in joined:
            joins.setdefault((header, other), []).append(name)
    found = {}
    for header, name, _, _ in view_sets(classes, inside):
        naming = joins.get((header, name))
        if not naming:
            continue
        named = re.compile(rf"\b{name}\b")
        in_header = len(named.findall(read(header)))
        elsewhere = [source for source in set_users(header, name) if source != header]
        if in_header == 1 + len(naming) and not elsewhere:
            found[(header, name)] = naming
    return found


def unused_views(classes, inside):
    """(header, line, set name, link, call) of each view a set lists and nothing naming it uses: a view
    counts as used where it is called on an object of this set, not on another set's in a file that
    also names this one. A join's own calls (join_calls) are used where a view is called on an object
    of the join; handing the join on uses none of them."""
    calls = link_calls(classes)
    sets = list(view_sets(classes, inside))
    sets_by_header = {}
    for header, name, line, links in sets:
        sets_by_header.setdefault(header, []).append((name, line, links))
    own_calls = join_calls(classes, inside)
    for header, name, line, links in sets:
        if (header, name) in own_calls:
            scopes = [scope for join in own_calls[(header, name)]
                      for scope in set_scopes(set_users(header, join), join)]
            passed = set()
        else:
            users = set_users(header, name)
            scopes = list(set_scopes(users, name))
            passed = handed_on(classes, users, sets_by_header, header, name, scopes)
        for link in links:
            call = calls.get(link, link)
            if not any(calls_view(text, names, call) for names, text in scopes) and link not in passed:
                yield header.relative_to(classes), line, name, link, call


def joins_not_handed(classes, inside):
    """(header, line, set name, joined set) of each set a join names that nothing naming the join
    hands on: the compiler holds that the join lists no view but those of the sets it names, and
    that whatever it is handed to takes no view it lacks; this holds that each set it names is
    handed, but the join's own calls (join_calls), whose views unused_views holds called."""
    own_calls = join_calls(classes, inside)
    for header, name, line, joined in joined_sets(classes, inside):
        users = set_users(header, name)
        scopes = list(set_scopes(users, name))
        passed = sets_passed(classes, users, header, scopes, lambda path: joined)
        for other in joined:
            if other not in passed and (header, other) not in own_calls:
                yield header.relative_to(classes), line, name, other


def views_reached(classes, inside, whole):
    """The most views one feature file reaches, and that file: the union of the sets it names or its
    own header declares (the whole set counting every view). The registration root is left out."""
    calls = link_calls(classes)
    sets = {name: links for _, name, _, links in view_sets(classes, inside)}
    for _, name, _, joined in joined_sets(classes, inside):
        sets[name] = [link for other in joined for link in sets.get(other, [])]
    most, where = 0, None
    for source in sorted(classes.rglob("*")):
        if source.suffix not in (".cpp", ".h") or any(folder in source.parents for folder in inside):
            continue
        if str(source.relative_to(classes)) == VIEWS_ROOT:
            continue
        text = read(source)
        own = source.with_suffix(".h")
        if own.is_file() and own != source:
            text += read(own)
        reached = set(calls) if whole.search(text) else set()
        for name, links in sets.items():
            if re.search(rf"\b{name}\b", text):
                reached.update(links)
        if len(reached) > most:
            most, where = len(reached), source.relative_to(classes)
    return most, where


def field_dirs(classes):
    return [classes / "Scene" / "GameScene" / name for name in FIELD_FOLDERS]


def field_sources(classes, suffix):
    for folder in field_dirs(classes):
        yield from sorted(folder.glob("*" + suffix)) if folder.is_dir() else []


def read(source):
    return source.read_text(encoding="utf-8", errors="replace")


def keeps_own_instance(name, definitions):
    own = re.compile(rf"\b{name}\s*&\s*{name}::Get\s*\(\s*\)\s*\{{\s*static\s+{name}\s+\w+\s*;")
    return own.search(definitions) is not None


def part_names(classes):
    declared = {name for header in field_sources(classes, ".h") for name in DECLARED_GET.findall(read(header))}
    definitions = "\n".join(read(source) for source in field_sources(classes, ".cpp"))
    declared = {name for name in declared - {"SceneMainField"} if not keeps_own_instance(name, definitions)}
    return sorted(declared | set(PART_GET.findall(definitions)))


def part_instances(classes, parts):
    """(path, line, name) of each declaration or definition of a part's Get() in the field's folders."""
    defined = re.compile(r"^(\w+)\s*&\s*\1::Get\s*\(\s*\)")
    for suffix, pattern in ((".h", DECLARED_GET), (".cpp", defined)):
        for source in field_sources(classes, suffix):
            for number, line in enumerate(read(source).splitlines(), 1):
                for match in pattern.finditer(line):
                    if match.group(1) in parts:
                        yield source.relative_to(classes), number, match.group(1)


def allowed_instance_files(listing=ALLOWED_LIST):
    lines = listing.read_text(encoding="utf-8").splitlines()
    return {line.strip() for line in lines if line.strip() and not line.lstrip().startswith("#")}


def findings(source, pattern):
    return [(number, match.group(0).rstrip("("))
            for number, line in enumerate(read(source).splitlines(), 1) for match in pattern.finditer(line)]


def report(name, found, what_it_does, remedy):
    """Prints each finding of one file; whether there was any."""
    for number, what in found:
        print(f"error: {name}:{number} {what_it_does} {what}; {remedy}")
    return bool(found)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2])
    args = parser.parse_args()
    classes = pathlib.Path(args.root) / "Classes"
    globals_ = [r"\bTownField::", *SCENE_INSTANCE, SCENE_HEADER.pattern]
    parts = part_names(classes)
    globals_ += [r"\b" + name + r"::Get\(\)" for name in parts]
    pattern = re.compile("|".join(globals_))
    instance = re.compile("|".join(SCENE_INSTANCE))
    allowed = allowed_instance_files()
    whole_scene = allowed_instance_files(SCENE_FILES_LIST)
    inside = field_dirs(classes)
    found_whole = find_whole_set(classes, inside)
    if found_whole is None:
        print("error: no header of the field's folders declares the set of every view of FieldViews.h; "
              "the check cannot tell a feature that takes them all")
        return 1
    _, whole = found_whole
    files = field_files = scene_files = 0
    for source in sorted(classes.rglob("*")):
        if source.suffix not in (".cpp", ".h"):
            continue
        name = source.relative_to(classes)
        if any(folder in source.parents for folder in inside):
            listed = str(name.relative_to("Scene/GameScene"))
            if listed not in allowed:
                field_files += report(name, findings(source, instance), "names the scene's instance through",
                                      "hand the part the siblings it uses when the scene makes it")
            if listed not in whole_scene:
                scene_files += report(name, [(n, w.strip()) for n, w in findings(source, WHOLE_SCENE)],
                                      "takes the whole scene through",
                                      "hand the part the siblings it uses when the scene makes it")
        else:
            through_global = report(name, findings(source, pattern), "reaches the town field through",
                                    "take the view the field hands the feature at registration")
            whole_set = str(name) != VIEWS_ROOT and report(
                name, findings(source, whole), "reaches every view of the field through",
                "name the views it uses (FieldViews<FieldLink::...>) in its header")
            files += through_global or whole_set
    instances = 0
    for path, number, name in part_instances(classes, parts):
        print(f"error: {path}:{number} hands out the field's part {name} through {name}::Get(); "
              "hand the part to what uses it when that is made")
        instances += 1
    unused = 0
    for path, line, set_name, link, call in unused_views(classes, inside):
        print(f"error: {path}:{line} {set_name} lists FieldLink::{link}, and nothing naming it calls {call}(); "
              "list only the views it uses")
        unused += 1
    unhanded = 0
    for path, line, set_name, other in joins_not_handed(classes, inside):
        print(f"error: {path}:{line} {set_name} joins {other}, and nothing naming it hands {other} on; "
              "join only the sets it hands on")
        unhanded += 1
    most, where = views_reached(classes, inside, whole)
    print(f"files outside the field reaching it through a global: {files}")
    print(f"views listed and not used: {unused}")
    print(f"sets joined and not handed on: {unhanded}")
    print(f"views a file outside the field reaches: at most {most}" + (f" ({where})" if where else ""))
    print(f"field files naming the scene's instance, beyond the {len(allowed)} listed: {field_files}")
    print(f"field files taking the whole scene, beyond the {len(whole_scene)} listed: {scene_files}")
    print(f"part instances the field hands out: {instances}")
    return 1 if files or field_files or scene_files or instances or unused or unhanded else 0


if __name__ == "__main__":
    sys.exit(main())
