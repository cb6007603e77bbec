"""End-to-end tests of the console programs unspool and enspool.

Each test runs the programs in a fresh temporary folder holding the sample
handbook, compares their standard output byte for byte, their exit status
and the files they leave, and reads what they wrote back through
campaign_probe (the library) and through olefile (an independent reader of
compound files).

    check_tools.py --unspool PATH --enspool PATH --probe PATH --data DIR [unittest args]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

import olefile

PROGRAMS = {}
HANDBOOK_MESSAGE = b"Put MEInit.xml and MECustom in .\\\n"
LOCKED_MESSAGE = b"Campaign is protected by password!\n"
FAILURE = 255  # exit(-1)


class Folder:
    """A scratch folder with the sample handbook and custom data in it."""

    def __init__(self, handbook=True):
        self.path = tempfile.mkdtemp(prefix="mervane-tools-")
        if handbook:
            for name in ("MEInit.xml", "MECustom.xml"):
                source = os.path.join(PROGRAMS["data"], name)
                if os.path.exists(source):
                    shutil.copy(source, self.path)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, data):
        with open(self.file(name), "wb") as out:
            out.write(data)

    def read(self, name):
        with open(self.file(name), "rb") as source:
            return source.read()

    def listing(self):
        found = set()
        for root, dirs, files in os.walk(self.path):
            for name in dirs + files:
                found.add(os.path.relpath(os.path.join(root, name), self.path))
        return found

    def run(self, program, *args, timeout=120):
        """Runs a program here; answers (status, stdout). Nothing may reach
        standard error: the programs report on standard output only, and a
        sanitizer report lands there."""
        done = subprocess.run([PROGRAMS[program], *args], cwd=self.path,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        if done.stderr:
            raise AssertionError("%s %s wrote to standard error:\n%s"
                                 % (program, " ".join(args), done.stderr.decode(errors="replace")))
        return done.returncode, done.stdout

    def run_measured(self, program, *args):
        """As run, and the most memory the program held (its peak resident
        set, in bytes) besides."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            child = subprocess.Popen([PROGRAMS[program], *args], cwd=self.path, stdout=out, stderr=err)
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(status)
            out.seek(0)
            err.seek(0)
            if err.read():
                raise AssertionError("%s %s wrote to standard error" % (program, " ".join(args)))
            return child.returncode, out.read(), usage.ru_maxrss * 1024

    def probe(self, *args):
        status, out = self.run("probe", *args)
        if status != 0:
            raise AssertionError("campaign_probe %s failed" % " ".join(args))
        return out

    def mission(self, name, title):
        self.probe("mission", name, title)

    def series(self, base, numbers):
        for n in numbers:
            self.mission("%s_%d.mis" % (base, n), "mission %d" % n)

    def campaign(self, name):
        """The campaign file as the library reads it back."""
        fields = {"missions": []}
        for line in self.probe("show", name).decode().splitlines():
            key, *values = line.split(" ")
            if key == "stages":
                fields[key] = int(values[0])
                continue
            decoded = [b"" if v == "-" else bytes.fromhex(v) for v in values]
            if key == "mission":
                fields["missions"].append(tuple(decoded))
            else:
                fields[key] = decoded[0]
        return fields

    def mission_title(self, name):
        line = self.probe("show-mission", name).decode().split(" ")
        return b"" if line[1] == "-" else bytes.fromhex(line[1])


class ProgramTest(unittest.TestCase):
    handbook = True

    def setUp(self):
        self.folder = Folder(self.handbook)
        self.addCleanup(self.folder.remove)

    def assertRun(self, expected_status, expected_out, program, *args):
        status, out = self.folder.run(program, *args)
        self.assertEqual((status, out), (expected_status, expected_out),
                         "%s %s" % (program, " ".join(args)))

    def assertWritesNothing(self, expected_status, expected_out, program, *args):
        before = self.folder.listing()
        self.assertRun(expected_status, expected_out, program, *args)
        self.assertEqual(self.folder.listing(), before)


class Usage(ProgramTest):
    handbook = False

    def test_a_wrong_argument_count_prints_the_usage_and_ends_with_0(self):
        tab, blank, quote, end = b"\t", b" ", b'"', b"\n"
        unspool = tab + blank + b"Usage: unspool.exe" + blank + quote + b"campaign file" + quote + end
        enspool = (tab + b"Usage: enspool.exe" + blank + quote + b"base" + quote + end
                   + tab + tab + b"get all files base_1.mis base_2.mis ... base_N.mis" + end
                   + tab + tab + b"and make base.cmp" + end)
        for program, text in (("unspool", unspool), ("enspool", enspool)):
            for args in ((), ("a", "b"), ("a", "b", "c")):
                with self.subTest(program=program, args=args):
                    self.assertWritesNothing(0, text, program, *args)


class Loading(ProgramTest):
    def test_without_a_loadable_handbook_both_programs_stop_with_the_message(self):
        for handbook in (None, b"", b"<Talvex_Registry", b"not xml at all"):
            if handbook is None:
                os.remove(self.folder.file("MEInit.xml"))
            else:
                self.folder.write("MEInit.xml", handbook)
            for program, arg in (("unspool", "camp.cmp"), ("enspool", "camp")):
                with self.subTest(program=program, handbook=handbook):
                    self.assertWritesNothing(FAILURE, HANDBOOK_MESSAGE, program, arg)


class Builder(ProgramTest):
    def test_missing_or_damaged_custom_data_does_not_stop_the_programs(self):
        if os.path.exists(self.folder.file("MECustom.xml")):
            os.remove(self.folder.file("MECustom.xml"))
        self.folder.series("camp", [1, 2])
        for custom in (None, b"<MECustom", b"<MECustom/>"):
            if custom is not None:
                self.folder.write("MECustom.xml", custom)
            with self.subTest(custom=custom):
                self.assertRun(0, b"", "enspool", "camp")
                self.assertEqual(self.folder.campaign("camp.cmp")["stages"], 2)
                self.assertRun(0, b"", "unspool", "camp.cmp")
            if custom is not None:
                self.assertEqual(self.folder.read("MECustom.xml"), custom,
                                 "the programs never write the custom data")

    def test_the_series_ends_at_the_first_missing_mission(self):
        self.folder.series("camp", [1, 2, 4])
        self.assertRun(0, b"", "enspool", "camp")
        campaign = self.folder.campaign("camp.cmp")
        self.assertEqual(campaign["stages"], 2)
        self.assertEqual([m[0] for m in campaign["missions"]], [b"mission 1", b"mission 2"])

    def test_without_a_first_mission_nothing_is_written(self):
        self.folder.series("camp", [2, 3])
        self.folder.write("camp_title.txt", b"Title")
        self.assertWritesNothing(0, b"", "enspool", "camp")

    def test_a_file_that_is_no_mission_ends_the_series(self):
        self.folder.series("camp", [1, 3])
        self.folder.write("camp_2.mis", b"this is not a mission file")
        self.assertRun(0, b"", "enspool", "camp")
        self.assertEqual(self.folder.campaign("camp.cmp")["stages"], 1)

    def test_title_and_result_description_come_from_the_text_files(self):
        long_line = bytes((65 + i % 26) for i in range(6000))
        cases = [
            # title file, description file, title, result description
            (b"Operation Tern", b"All went well.", b"Operation Tern", b"All went well."),
            (b"First line\nSecond line\n", b"Line one\nLine two\r\nLine three\n",
             b"First line", b"Line one\nLine two\r\nLine three\n"),
            (b"Written elsewhere\r\nNext\r\n", b"", b"Written elsewhere", b""),
            (long_line + b"\nrest", b"x", long_line[:4999], b"x"),
            (long_line[:4999] + b"\n", b"x", long_line[:4999], b"x"),
            (b"\nSecond line", b"cut\0here", b"", b"cut"),
            (b"Mid\0title", b"\0", b"Mid", b""),
            (None, None, b"", b""),
        ]
        self.folder.series("camp", [1])
        for title, description, want_title, want_result in cases:
            with self.subTest(title=title[:40] if title else title, description=description):
                for name, data in (("camp_title.txt", title), ("camp_descr.txt", description)):
                    if data is None:
                        os.remove(self.folder.file(name))
                    else:
                        self.folder.write(name, data)
                self.assertRun(0, b"", "enspool", "camp")
                campaign = self.folder.campaign("camp.cmp")
                self.assertEqual(campaign["title"], want_title)
                self.assertEqual(campaign["result"], want_result)
                self.assertEqual(campaign["description"], b"")

    def test_text_files_that_are_no_regular_files_are_read_as_missing(self):
        """Neither waited for (a pipe no one writes to) nor read without end
        (/dev/zero): the text stays empty and the campaign is written."""
        self.folder.series("camp", [1])
        makers = {
            "a pipe": lambda path: os.mkfifo(path),
            "a link to /dev/zero": lambda path: os.symlink("/dev/zero", path),
            "a folder": lambda path: os.mkdir(path),
        }
        for kind, make in makers.items():
            for name in ("camp_title.txt", "camp_descr.txt"):
                with self.subTest(kind=kind, file=name):
                    for text in ("camp_title.txt", "camp_descr.txt"):
                        path = self.folder.file(text)
                        if os.path.isdir(path) and not os.path.islink(path):
                            os.rmdir(path)
                        elif os.path.lexists(path):
                            os.remove(path)
                    self.folder.write("camp_title.txt", b"Good title")
                    self.folder.write("camp_descr.txt", b"Good result")
                    os.remove(self.folder.file(name))
                    make(self.folder.file(name))
                    status, out = self.folder.run("enspool", "camp", timeout=30)
                    self.assertEqual((status, out), (0, b""))
                    campaign = self.folder.campaign("camp.cmp")
                    want = {"camp_title.txt": (b"", b"Good result"), "camp_descr.txt": (b"Good title", b"")}
                    self.assertEqual((campaign["title"], campaign["result"]), want[name])

    def test_the_title_is_read_from_the_first_line_of_a_file_of_any_size(self):
        """However large the title file (sparse here: no disk is used), only
        its first line is read: the title comes at once, in little memory,
        also from a file larger than the library reads whole. The memory is
        weighed against a run with a small title file, which a sanitizer
        build makes larger."""
        self.folder.series("camp", [1])
        self.folder.write("camp_title.txt", b"Real Title\r\nrest")
        status, out, small = self.folder.run_measured("enspool", "camp")
        self.assertEqual((status, out), (0, b""))
        gib = 1 << 30
        for size in (gib - 1, gib + 1, 64 * gib):
            with self.subTest(size=size):
                self.folder.write("camp_title.txt", b"Real Title\r\nrest")
                os.truncate(self.folder.file("camp_title.txt"), size)
                status, out, peak = self.folder.run_measured("enspool", "camp")
                self.assertEqual((status, out), (0, b""))
                self.assertEqual(self.folder.campaign("camp.cmp")["title"], b"Real Title")
                self.assertLess(peak, max(small, 32 << 20) + (32 << 20))

    def test_a_writer_waiting_on_a_text_file_pipe_goes_on_waiting(self):
        """A pipe is not even opened: a writer that waits in open() for a
        reader is not let go onto a pipe that is closed at once."""
        self.folder.series("camp", [1])
        for name in ("camp_title.txt", "camp_descr.txt"):
            with self.subTest(file=name):
                for text in ("camp_title.txt", "camp_descr.txt"):
                    if os.path.lexists(self.folder.file(text)):
                        os.remove(self.folder.file(text))
                path = self.folder.file(name)
                os.mkfifo(path)
                writer = subprocess.Popen(["sh", "-c", 'printf written > "$0"', path])
                try:
                    time.sleep(0.1)
                    self.assertRun(0, b"", "enspool", "camp")
                    time.sleep(0.1)
                    self.assertIsNone(writer.poll(), "the writer was let go")
                    self.assertEqual(self.folder.campaign("camp.cmp")["title"], b"")
                finally:
                    reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
                    try:
                        writer.wait(timeout=30)
                    finally:
                        os.close(reader)
                self.assertEqual(writer.returncode, 0)

    def test_a_base_name_with_a_folder_reads_and_writes_there(self):
        os.mkdir(self.folder.file("series"))
        self.folder.series("series/camp", [1, 2])
        self.folder.write("series/camp_title.txt", b"In a folder")
        self.assertRun(0, b"", "enspool", "series/camp")
        campaign = self.folder.campaign("series/camp.cmp")
        self.assertEqual((campaign["stages"], campaign["title"]), (2, b"In a folder"))

    def test_olefile_reads_the_campaign_file(self):
        self.folder.series("camp", [1, 2, 3])
        self.folder.write("camp_title.txt", b"Read elsewhere\nnot this")
        self.folder.write("camp_descr.txt", b"Two lines\nof result\n")
        self.assertRun(0, b"", "enspool", "camp")
        path = self.folder.file("camp.cmp")
        self.assertTrue(olefile.isOleFile(path))
        with olefile.OleFileIO(path) as ole:
            self.assertEqual(ole.get_type("Talvex_Campaign"), olefile.STGTY_STREAM)
            self.assertEqual(ole.get_type("Talvex_World_States"), olefile.STGTY_STORAGE)
            root = ElementTree.fromstring(ole.openstream("Talvex_Campaign").read())
        self.assertEqual(root.tag, "Talvex_Campaign")
        campaign = root.find("Objects/Campaigns/Campaign")
        self.assertEqual(campaign.get("ID"), root.get("CampaignID"))
        self.assertEqual(campaign.get("Title"), "Read elsewhere")
        self.assertEqual(campaign.get("ResultDescription"), "Two lines\nof result\n")
        self.assertEqual(campaign.get("Description"), "")
        stages = {stage.get("ID"): stage.get("MissionID") for stage in root.iter("Stage")
                  if stage.get("MissionID")}
        missions = {mission.get("ID"): mission.get("Title")
                    for mission in root.findall("Objects/Missions/Mission")}
        order = [missions[stages[stage.get("ID")]] for stage in campaign.findall("Stage")]
        self.assertEqual(order, ["mission 1", "mission 2", "mission 3"])

    def test_a_campaign_that_cannot_be_saved_is_reported(self):
        self.folder.series("camp", [1])
        os.mkdir(self.folder.file("camp.cmp"))
        self.assertRun(FAILURE, b"Cannot write camp.cmp\n", "enspool", "camp")
        self.assertTrue(os.path.isdir(self.folder.file("camp.cmp")))

    def test_text_a_campaign_file_cannot_store_is_named_as_such(self):
        """XML 1.0 carries no control character but TAB, LF and CR, no
        U+FFFE or U+FFFF and nothing that is not UTF-8: the save fails, and
        the message says why."""
        self.folder.series("camp", [1])
        self.folder.write("camp_title.txt", b"Good title")
        self.assertRun(0, b"", "enspool", "camp")
        kept = self.folder.read("camp.cmp")
        bad = [b"\x01", b"\x1b", b"\x0b", "\ufffe".encode(), b"\xff", b"caf\xe9"]
        for text in bad:
            for name in ("camp_title.txt", "camp_descr.txt"):
                with self.subTest(text=text, file=name):
                    self.folder.write("camp_title.txt", b"Good title")
                    self.folder.write("camp_descr.txt", b"Good result")
                    self.folder.write(name, b"Day " + text + b" one")
                    self.assertRun(FAILURE, b"Cannot store the title or description in camp.cmp\n",
                                   "enspool", "camp")
                    self.assertEqual(self.folder.read("camp.cmp"), kept)


class Splitter(ProgramTest):
    def make_campaign(self, name, count=2, *options):
        missions = []
        for n in range(1, count + 1):
            missions.append("m%d.mis" % n)
            self.folder.mission(missions[-1], "stage %d" % n)
        self.folder.probe("campaign", name, *options, *missions)
        for mission in missions:
            os.remove(self.folder.file(mission))

    def test_the_files_are_named_from_the_campaign_file(self):
        cases = [
            ("camp.cmp", "camp"),
            ("camp", "camp"),
            ("a.cmp.cmp", "a.cmp"),
            ("x.cmpy", "xy"),
            ("old.cmp/camp.cmp", "old.cmp/camp"),
            ("old.cmp/camp", "old.cmp/camp"),
            ("CAMP.CMP", "CAMP.CMP"),
        ]
        os.mkdir(self.folder.file("old.cmp"))
        for name, base in cases:
            with self.subTest(name=name):
                self.make_campaign(name, 2, "--title", "T " + name, "--result", "R " + name)
                before = self.folder.listing()
                self.assertRun(0, b"", "unspool", name)
                made = self.folder.listing() - before
                want = {base + suffix for suffix in ("_1.mis", "_2.mis", "_title.txt", "_descr.txt")}
                self.assertEqual(made, want)
                self.assertEqual(self.folder.mission_title(base + "_2.mis"), b"stage 2")
                self.assertEqual(self.folder.read(base + "_title.txt"), b"T " + name.encode())
                self.assertEqual(self.folder.read(base + "_descr.txt"), b"R " + name.encode())
                for path in want:
                    os.remove(self.folder.file(path))

    def test_empty_texts_give_empty_files_and_old_files_are_replaced(self):
        self.make_campaign("camp.cmp", 1)
        self.folder.write("camp_title.txt", b"an older and longer title")
        self.assertRun(0, b"", "unspool", "camp.cmp")
        self.assertEqual(self.folder.read("camp_title.txt"), b"")
        self.assertEqual(self.folder.read("camp_descr.txt"), b"")

    def test_a_campaign_locked_by_its_first_mission_writes_nothing(self):
        self.make_campaign("camp.cmp", 3, "--password", "secret")
        self.assertEqual(self.folder.campaign("camp.cmp")["missions"][0][1], b"secret")
        self.assertWritesNothing(FAILURE, LOCKED_MESSAGE, "unspool", "camp.cmp")

    def test_a_hand_edited_password_still_locks_the_campaign(self):
        """A stored password that no host could set (its stored form holds a
        tab or a line end) locks all the same; one that is no well-formed XML
        leaves no campaign to split."""
        cases = [
            # the stored form's tail in the file, the password's tail
            (b"&#9;", b"\x08"),
            (b"&#10;", b"\x0b"),
            (b"&#13;", b"\x0c"),
            (b"&#1;", None),
        ]
        for stored, tail in cases:
            with self.subTest(stored=stored):
                # "!" is stored as a blank: the blanks make room for the edit.
                self.make_campaign("camp.cmp", 2, "--password", "pass" + "!" * len(stored))
                edit_stream(self.folder.file("camp.cmp"), "Talvex_Campaign",
                            b'CS="q`rr' + b" " * len(stored) + b'"', b'CS="q`rr' + stored + b'"')
                if tail is None:
                    self.assertWritesNothing(FAILURE, b"Cannot load campaign camp.cmp\n", "unspool", "camp.cmp")
                    continue
                self.assertEqual(self.folder.campaign("camp.cmp")["missions"][0][1], b"pass" + tail)
                self.assertWritesNothing(FAILURE, LOCKED_MESSAGE, "unspool", "camp.cmp")

    def test_what_is_no_campaign_writes_nothing_and_fails(self):
        self.folder.write("text.cmp", b"just some text\n")
        self.folder.write("empty.cmp", b"")
        self.folder.mission("mission.cmp", "a mission, not a campaign")
        self.folder.probe("campaign", "stageless.cmp", "--title", "No stages")
        cases = [
            ("text.cmp", b"Cannot load campaign text.cmp\n"),
            ("empty.cmp", b"Cannot load campaign empty.cmp\n"),
            ("missing.cmp", b"Cannot load campaign missing.cmp\n"),
            ("mission.cmp", b"Cannot load campaign mission.cmp\n"),
            ("stageless.cmp", b"Campaign stageless.cmp has no stages\n"),
        ]
        for name, message in cases:
            with self.subTest(name=name):
                self.assertWritesNothing(FAILURE, message, "unspool", name)

    def test_files_that_cannot_be_written_are_named_and_the_rest_is_written(self):
        self.make_campaign("camp.cmp", 3, "--title", "T", "--result", "R")
        os.mkdir(self.folder.file("camp_2.mis"))
        os.mkdir(self.folder.file("camp_title.txt"))
        before = self.folder.listing()
        self.assertRun(FAILURE, b"Cannot write camp_2.mis\nCannot write camp_title.txt\n",
                       "unspool", "camp.cmp")
        self.assertEqual(self.folder.mission_title("camp_1.mis"), b"stage 1")
        self.assertEqual(self.folder.mission_title("camp_3.mis"), b"stage 3")
        self.assertEqual(self.folder.read("camp_descr.txt"), b"R")
        self.assertTrue(os.path.isdir(self.folder.file("camp_2.mis")))
        self.assertEqual(self.folder.listing(), before | {"camp_1.mis", "camp_3.mis", "camp_descr.txt"},
                         "no temporary file stays behind")

    def test_text_files_follow_no_link_and_leave_other_files_alone(self):
        """The text files are saved as the library saves its files: through
        a new file of a unique name, so neither a link planted where an older
        way of writing put its temporary file nor a file of the user's
        there is touched."""
        self.make_campaign("camp.cmp", 1, "--title", "T", "--result", "R")
        self.folder.write("victim.txt", b"not for unspool")
        os.symlink("victim.txt", self.folder.file("camp_title.txt.part"))
        self.folder.write("camp_descr.txt.part", b"the user's own")
        before = self.folder.listing()
        self.assertRun(0, b"", "unspool", "camp.cmp")
        self.assertEqual(self.folder.read("victim.txt"), b"not for unspool")
        self.assertTrue(os.path.islink(self.folder.file("camp_title.txt.part")))
        self.assertEqual(self.folder.read("camp_descr.txt.part"), b"the user's own")
        self.assertEqual((self.folder.read("camp_title.txt"), self.folder.read("camp_descr.txt")), (b"T", b"R"))
        self.assertEqual(self.folder.listing(),
                         before | {"camp_1.mis", "camp_title.txt", "camp_descr.txt"})

    def test_replaced_files_keep_their_owner_and_mode(self):
        if os.geteuid() != 0:
            self.skipTest("only root gives files away")
        self.make_campaign("camp.cmp", 1, "--title", "T", "--result", "R")
        for name in ("camp_1.mis", "camp_title.txt", "camp_descr.txt"):
            self.folder.write(name, b"someone else's")
            os.chown(self.folder.file(name), 4242, 4343)
            os.chmod(self.folder.file(name), 0o640)
        self.assertRun(0, b"", "unspool", "camp.cmp")
        for name in ("camp_1.mis", "camp_title.txt", "camp_descr.txt"):
            info = os.stat(self.folder.file(name))
            self.assertEqual((info.st_uid, info.st_gid, info.st_mode & 0o7777), (4242, 4343, 0o640), name)
        self.assertEqual(self.folder.read("camp_title.txt"), b"T")

    def test_names_up_to_the_limit_of_the_folder_are_written(self):
        """camp_title.txt and camp_descr.txt from a base of 245 bytes are
        names of 255 bytes, the most a folder holds."""
        base = "c" * 245
        self.make_campaign(base + ".cmp", 2, "--title", "T", "--result", "R")
        before = self.folder.listing()
        self.assertRun(0, b"", "unspool", base + ".cmp")
        made = {base + suffix for suffix in ("_1.mis", "_2.mis", "_title.txt", "_descr.txt")}
        self.assertEqual(self.folder.listing(), before | made)
        self.assertEqual(self.folder.read(base + "_title.txt"), b"T")
        self.assertEqual(self.folder.mission_title(base + "_2.mis"), b"stage 2")

    def test_olefile_reads_the_mission_files(self):
        self.make_campaign("camp.cmp", 2)
        self.assertRun(0, b"", "unspool", "camp.cmp")
        for name in ("camp_1.mis", "camp_2.mis"):
            with olefile.OleFileIO(self.folder.file(name)) as ole:
                root = ElementTree.fromstring(ole.openstream("Talvex_Mission").read())
            self.assertEqual(root.tag, "Talvex_Mission")


class RoundTrip(ProgramTest):
    def sample_series(self):
        """The sample campaign series of data/, or one made here."""
        data = PROGRAMS["data"]
        found = sorted(n for n in os.listdir(data) if n.startswith("demo_"))
        if "demo_1.mis" in found:
            for name in found:
                shutil.copy(os.path.join(data, name), self.folder.path)
        else:
            self.folder.series("demo", [1, 2, 3])
            self.folder.write("demo_title.txt", b"Operation Tern\n")
            self.folder.write("demo_descr.txt", b"The convoy reached the harbour.\nTwo stages won.\n")
        return "demo"

    def test_unspool_then_enspool_keeps_stages_title_and_result(self):
        base = self.sample_series()
        self.assertRun(0, b"", "enspool", base)
        first = self.folder.campaign(base + ".cmp")
        self.assertGreaterEqual(first["stages"], 1)

        os.mkdir(self.folder.file("split"))
        shutil.move(self.folder.file(base + ".cmp"), self.folder.file("split/" + base + ".cmp"))
        self.assertRun(0, b"", "unspool", "split/" + base + ".cmp")
        self.assertEqual(self.folder.read("split/%s_title.txt" % base), first["title"])
        self.assertEqual(self.folder.read("split/%s_descr.txt" % base), first["result"])
        for n in range(1, first["stages"] + 1):
            self.assertEqual(self.folder.mission_title("split/%s_%d.mis" % (base, n)),
                             first["missions"][n - 1][0])
        self.assertFalse(os.path.exists(self.folder.file("split/%s_%d.mis" % (base, first["stages"] + 1))))

        self.assertRun(0, b"", "enspool", "split/" + base)
        again = self.folder.campaign("split/" + base + ".cmp")
        self.assertEqual(again, first)
        self.assertEqual(again["description"], b"")

        # Split once more: every mission comes out as the first split wrote it.
        os.mkdir(self.folder.file("again"))
        shutil.move(self.folder.file("split/" + base + ".cmp"), self.folder.file("again/" + base + ".cmp"))
        self.assertRun(0, b"", "unspool", "again/" + base + ".cmp")
        for n in range(1, first["stages"] + 1):
            name = "%s_%d.mis" % (base, n)
            self.assertEqual(mission_document(self.folder.file("again/" + name)),
                             mission_document(self.folder.file("split/" + name)), name)


def edit_stream(path, stream, old, new):
    """Replaces bytes of a stream as a hand edit would. olefile writes a
    stream of the same size only."""
    assert len(old) == len(new)
    with olefile.OleFileIO(path, write_mode=True) as ole:
        data = ole.openstream(stream).read()
        assert data.count(old) == 1, data
        ole.write_stream(stream, data.replace(old, new))


def mission_document(path):
    with olefile.OleFileIO(path) as ole:
        return ole.openstream("Talvex_Mission").read()


def main():
    parser = argparse.ArgumentParser()
    for name in ("unspool", "enspool", "probe", "data"):
        parser.add_argument("--" + name, required=True)
    args, rest = parser.parse_known_args()
    PROGRAMS.update({key: os.path.abspath(value) for key, value in vars(args).items()})
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
