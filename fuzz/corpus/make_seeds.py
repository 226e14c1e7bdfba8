#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets from the tests' fixtures.

Run from anywhere: python3 fuzz/corpus/make_seeds.py. The files are committed;
rerun only when a fixture or a format changes.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent

MAGIC = 0x54434349  # "ICCT" little-endian
CMD_SEARCH_REPLY = 0x00010002
RECORD_SIZE = 724

# Field offsets in the device record (see DeviceInfo).
FIELDS = {"serial": 0, "model": 32, "activated": 73, "firmware": 80, "date": 84, "name": 116,
          "dhcp": 148, "ip": 152, "mask": 216, "mac": 280, "gateway": 448, "dns1": 512,
          "dns2": 576, "data_port": 704, "web_port": 706}


def record(name, ip, mac, model=b"VX-200", firmware=203, activated=1, dhcp=0):
    """The device list tests' MakeDevice, as raw record bytes."""
    data = bytearray(RECORD_SIZE)

    def put(field, raw):
        data[FIELDS[field]:FIELDS[field] + len(raw)] = raw

    put("serial", b"SN-" + name)
    put("model", model)
    data[FIELDS["activated"]] = activated
    put("firmware", struct.pack("<I", firmware))
    put("date", b"2024-05-01")
    put("name", name)
    data[FIELDS["dhcp"]] = dhcp
    put("ip", ip)
    put("mask", b"255.255.255.0")
    put("mac", mac)
    put("gateway", b"198.18.1.1")
    put("dns1", b"198.18.1.1")
    put("dns2", b"8.8.8.8")
    put("data_port", struct.pack("<H", 8000))
    put("web_port", struct.pack("<H", 80))
    return bytes(data)


def reply(rec, command=CMD_SEARCH_REPLY):
    return struct.pack("<III", MAGIC, command, RECORD_SIZE) + rec


def write(target, name, content):
    folder = HERE / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(content if isinstance(content, bytes) else content.encode())


def search_reply():
    cam = record(b"Camera 1", b"198.18.1.51", b"02:00:00:00:00:01")
    chinese = record("前台摄像机".encode(), b"198.18.1.52", b"02:00:00:00:00:02")
    gbk = record("大门".encode("gb18030"), b"10.1.2", b"02-00-00-00-00-03", firmware=1299)
    broken = record(b"Broken \xa9 name", b"0x7f.1", b"02:00:00:00:00:04", dhcp=1, activated=0)
    full_name = bytearray(record(b"", b"1.2.3.4 x", b"aa:bb"))
    full_name[116:148] = "AB一号楼东侧监控摄像机".encode()  # 32 bytes, no NUL
    write("search_reply", "camera", reply(cam))
    write("search_reply", "chinese_name", reply(chinese))
    write("search_reply", "gbk_name", reply(gbk))
    write("search_reply", "broken_utf8", reply(broken))
    write("search_reply", "name_without_nul", reply(bytes(full_name)))
    write("search_reply", "two_devices", reply(cam) + chinese)
    write("search_reply", "wrong_command", reply(cam, command=0x00010001))
    write("search_reply", "short", reply(cam)[:100])


def address_rule():
    texts = ["1.2.3.4", "0.0.0.0", "192.168.1.10", "10.1.2", "10.1", "167772161", "0x7f.1",
             "0X7F.0XfF.0.1", "017.0.0.1", "255.255.255.255", "4294967295", "1.2.3.4 x",
             "1.2.3.4\tjunk", " 1.2.3.4", "1.2.3.256", "1.2.65536", "99999999999999999999999",
             "1.2.3.", "08.1.1.1", "0x", "+1.2.3.4", "1.2.3.4\xa0"]
    for i, text in enumerate(texts):
        write("address_rule", f"text{i:02}", text)


# FuzzedDataProvider reads strings from the front of the input (a backslash
# and any other character end one) and numbers and flags from the back, last
# byte first.
SEP = b"\\ "


def batch_plan():
    def seed(begin, count, end_text, gateway):
        tail = b"\x01" + struct.pack("<Q", count) + struct.pack("<I", begin)
        return end_text + SEP + gateway + SEP + tail
    write("batch_plan", "within_end", seed(0xC6120132, 5, b"198.18.1.60", b"198.18.1.1"))
    write("batch_plan", "past_end", seed(0xC6120132, 40, b"198.18.1.60", b"198.18.1.1"))
    write("batch_plan", "wraps", seed(0xFFFFFFFE, 4, b"", b"10.0.0.1"))
    write("batch_plan", "huge_count", seed(0x0A000001, 2**63, b"10.0.0.9", b""))


def cli_output():
    names = ["Camera 1", "前台摄像机", 'comma, "quoted"', "Broken \udca9", "a\u2028b\u2029c",
             "\ufeffa\u200bb\u00adc", "'-02:00:00:00:00:09"]
    for i, name in enumerate(names):
        raw = name.encode("utf-8", "surrogateescape")
        fields = [raw, b"VX-200", b"SN-1", b"V2.03", b"198.18.1.51", b"255.255.255.0",
                  b"198.18.1.1", b"198.18.1.1", b"8.8.8.8", b"02:00:00:00:00:01", b"2024-05-01"]
        # Ports, flags, then the device count (one) in the last byte.
        tail = struct.pack("<HH", 8000, 80) + b"\x01\x00" + b"\x01"
        write("cli_output", f"name{i}", SEP.join(fields) + SEP + tail)


def cli_args():
    vectors = [["search"], ["search", "--format", "json"], ["search", "--format", "csv", "--wait", "500"],
               ["search", "--interface", "198.18.1.1"], ["--help"], ["set", "--help"],
               ["set", "--mac", "02:00:00:00:00:01", "--ip", "198.18.1.60", "--mask", "255.255.255.0",
                "--gateway", "198.18.1.1"],
               ["set", "--mac", "02:00:00:00:00:02", "--dhcp"],
               ["batch", "--mac", "02:00:00:00:00:01,02:00:00:00:00:02", "--begin", "198.18.1.70",
                "--end", "198.18.1.80", "--gateway", "198.18.1.1"],
               ["reset", "--mac", "02:00:00:00:00:03", "--user", "admin"],
               ["reboot", "--mac", "02:00:00:00:00:01"], ["reboot", "--mac", "02:00:00:00:00:01", "--mac", "x"],
               ["bogus"], ["search", "--wait"],
               ["search", "--format", "jsonl", "--mac", "02:00:00:00:00:01"],
               ["search", "--count", "2", "--format", "csv"],
               ["watch", "--every", "1", "--wait", "500", "--count", "3"], ["watch", "--format", "jsonl"],
               ["set", "--mac", "02:00:00:00:00:01", "--ip", "198.18.1.60", "--confirm", "2", "--wait", "1000"],
               ["reboot", "--mac", "02:00:00:00:00:01", "--confirm"]]
    for i, args in enumerate(vectors):
        write("cli_args", f"argv{i:02}", "\0".join(args))


def plan_reader():
    # The first byte picks the file name: 0 plan.csv, 1 plan.json, 2 plan (by content).
    export_header = ("name,model,serial,firmware,dhcp,ip,mask,gateway,dns1,dns2,mac,web_port,"
                     "data_port,release_date,activated,interface,same_subnet,ip_conflict\r\n")
    files = {
        "csv": (0, "mac,ip,mask,gateway,dns1,dns2,dhcp\n02:01,10.0.0.60,,,,,\nA,10.0.0.2,,,,,on\n"
                   "b,10.0.0.61,,,,,off\n02:02,,,,,,\n"),
        "export": (0, "\ufeff" + export_header +
                      '"Gate ""A"", east",VX-200,SN-1,V2.03,false,10.0.0.9,255.255.255.0,'
                      "10.0.0.254,10.0.0.254,8.8.8.8,'-a,80,8000,2024,true,10.0.0.254,true,false\r\n"),
        "quoted_lines": (0, 'MAC,Ip\r\n"a",\r\n"02:\n01","10.0.0.3"\r\n,\r\n'),
        "gb18030": (2, "mac,ip\n".encode() + "摄像机".encode("gb18030") + b",10.0.0.70\n"),
        "json": (1, '[{"mac": "a", "ip": "10.0.0.5", "dhcp": false, "web_port": 80},\n'
                    ' {"mac": "02:01", "ip": null, "dhcp": 1, "name": {"x": [1, 2.5]}}]'),
        "json_by_content": (2, '\ufeff [{"mac": "b", "dhcp": "off", "gateway": "10.1"}]'),
        "errors": (0, 'mac,ip\n"a,10.0.0.5\n'),
        # MACs as the export guards them, blanks kept; addresses no device
        # can hold; a mask that is not contiguous.
        "guarded_macs": (0, "mac,ip,mask\n''a,10.0.0.255,\n'b,0.0.0.0,\n a ,127.0.0.1,\n"
                            "'02:01,224.0.0.1,\n\"' 02:02\",10.0.0.0,\nA,10.0.0.7,255.0.255.0\n"),
        "duplicates": (0, "mac,ip\n" + "a,10.0.0.9\n" * 40),
        "hidden_characters": (0, "\ufeff\ufeffmac,ip\na\u2028,10.0.0.5\n\u200bb\u00ad,10.0.0.6\n"),
        "json_long_token": (1, '[{"mac": "a", "ip": "' + "x" * 4096),
    }
    for name, (selector, text) in files.items():
        raw = text if isinstance(text, bytes) else text.encode()
        write("plan_reader", name, bytes([selector]) + raw)


def fleet_config():
    files = {
        "readme": '{"devices": [{"name": "前台摄像机", "ip": "198.18.1.50", "mac": "02:00:00:00:00:01",'
                  ' "dhcp": 0, "web_port": 8080, "password": "secret"}]}',
        "list": '[{"serial": "SN-1", "model": "VX-200", "firmware": 203, "activated": 1},'
                ' {"reply": "broadcast", "delay_ms": 20, "jitter_ms": 5}]',
        "name_hex": '[{"name_hex": "42726f6b656ea9"}]',
        "factory": '[{"ip": "10.0.0.5", "factory": {"ip": "192.168.80.218", "mask": "255.255.255.0",'
                   ' "dhcp": 1}}]',
        "shape": '[{"reply_size": 735, "user": "root", "data_port": 65535, "release_date": "2024-05-01",'
                 ' "gateway": "198.18.1.1", "dns1": "1.1.1.1", "dns2": "8.8.8.8", "mask": "255.0.0.0"}]',
        "unknown_key": '[{"colour": "red"}]',
        "empty": '{"devices": []}',
    }
    for name, text in files.items():
        write("fleet_config", name, text)


def settings():
    files = {
        "english": "[Common]\nLanguage=English\nDefaultPassword=secret\n",
        "chinese": "[Common]\r\nLanguage=SimpleChinese\r\n",
        "quoted": '[Common]\nDefaultPassword="a;b=c"\nLanguage=english\n',
        "escaped": "[Common]\nDefaultPassword=\\x5bpw\\x5d\\n\nLanguage=@Invalid()\n",
        "list": "[Common]\nLanguage=English, Chinese\nDefaultPassword=@ByteArray(\\0\\x1)\n",
        "other_section": "[General]\nLanguage=English\n[Common]\n",
    }
    for name, text in files.items():
        write("settings", name, text)


def firewall_rules():
    """Rulesets of the firewall readers' tests, and a /proc/net/udp table."""
    inet_input = ("table inet filter {{\n\tchain input {{\n\t\ttype filter hook input priority filter;"
                  " policy {};\n{}\t}}\n}}\n")
    files = {
        "nft_drop": inet_input.format("accept", "\t\tudp dport 16258 drop\n"),
        "nft_policy": inet_input.format("drop", "\t\tct state established,related accept\n"
                                                "\t\tiif \"lab-b\" udp dport 16258 accept\n"),
        "nft_sets_jumps": "table inet filter {\n\tset blocked {\n\t\ttype inet_service\n"
                          "\t\telements = { 22, 80,\n\t\t\t16258 }\n\t}\n\tchain input {\n"
                          "\t\ttype filter hook input priority filter; policy accept;\n"
                          "\t\tjump mine\n\t\tudp dport @blocked counter packets 1 bytes 2 drop\n"
                          "\t}\n\tchain mine {\n\t\tip saddr 10.0.0.0/8 udp dport { 53, 16258 }"
                          " reject\n\t\tudp dport vmap { 53 : accept, 16258 : drop }\n\t}\n}\n",
        "nft_ingress": "table netdev edge {\n\tchain in {\n\t\ttype filter hook ingress device"
                       " \"lab-a\" priority filter; policy accept;\n\t\tudp dport 16258 drop\n"
                       "\t}\n}\ntable netdev edges {\n\tchain in {\n\t\ttype filter hook ingress"
                       " devices = { lab-a, eth0 } priority -100; policy accept;\n\t\tmeta protocol"
                       " ip udp dport 16258 counter packets 3 bytes 2232 drop\n\t}\n}\ntable inet f"
                       " {\n\tchain ing {\n\t\ttype filter hook ingress device \"eth0\" priority"
                       " filter; policy drop;\n\t}\n}\n",
        "nft_dormant": "table inet sleepy { # progname nft\n\tflags dormant\n\n\tchain input {\n"
                       "\t\ttype filter hook input priority filter; policy drop;\n\t}\n}\n",
        "nft_cut": inet_input.format("drop", "\t\tct state established accept\n")[:80],
        "nft_stray_brace": "}\n" + inet_input.format("accept", "\t\tudp dport 16258 drop\n"),
        "iptables_cut": "*filter\n:INPUT ACCEPT [0:0]\n-A INPUT -p udp -m udp --dport 16258 -j DROP\n",
        "iptables": "*filter\n:INPUT DROP [0:0]\n:mine - [0:0]\n-A INPUT -i lab-+ -p udp -m udp"
                    " --dport 16258 -j ACCEPT\n-A INPUT -j mine\n-A mine -s 10.0.0.0/8 -p udp -m"
                    " multiport --dports 53,16000:16300 -j REJECT\nCOMMIT\n",
        "proc_net_udp": "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt"
                        "   uid  timeout inode ref pointer drops\n  103: 00000000:3F82 00000000:0000"
                        " 07 00000000:00000000 00:00000000 00000000  1000        0 4711 2"
                        " 0000000000000000 0\n",
    }
    for name, text in files.items():
        write("firewall_rules", name, text)


def device_state(mac="00:11:22:33:44:55", present="true", name="cam 1"):
    """A device state as an agent publishes it (the CLI's JSON keys, then presence)."""
    return ('{"name": "%s", "model": "VX-200", "serial": "SN-1", "firmware": "V2.03", "dhcp": false, '
            '"ip": "198.18.1.20", "mask": "255.255.255.0", "gateway": "198.18.1.1", '
            '"dns1": "198.18.1.1", "dns2": "8.8.8.8", "mac": "%s", "web_port": 80, '
            '"data_port": 8000, "release_date": "2024-05-01", "activated": true, '
            '"interface": "198.18.1.1", "same_subnet": true, "ip_conflict": false, '
            '"mac_conflict": false, "present": %s, "first_seen": "2027-01-03T12:00:00.000Z", '
            '"last_seen": "2027-01-03T12:05:00.000Z"}' % (name, mac, present))


def site_state():
    # The first byte picks the topic: 0 agent, 1 device, 2 events, 3 this console's answers.
    write("site_state", "birth", b"\x00" + b'{"state": "online", "bd_seq": 3, "version": "2.0", '
          b'"interfaces": ["198.18.1.1"], "every": 10, "started": "2027-01-03T12:00:00.000Z", '
          b'"connected": "2027-01-03T12:01:00.000Z"}')
    write("site_state", "will", b'\x00{"state": "offline", "bd_seq": 3}')
    write("site_state", "device", b"\x01" + device_state().encode())
    write("site_state", "device_absent_escaped",
          b"\x01" + device_state(present="false", name="\\u202e\\u0001\\\"").encode())
    write("site_state", "device_other_mac", b"\x01" + device_state(mac="00:00:00:00:00:09").encode())
    write("site_state", "event_joined", b'\x02{"seq": 1, "time": "T", "event": "joined", '
          b'"mac": "00:11:22:33:44:55", "device": ' + device_state().encode() + b"}")
    write("site_state", "event_changed", b'\x02{"seq": 2, "time": "T", "event": "changed", '
          b'"mac": "00:11:22:33:44:55", "changes": {"ip": {"old": "198.18.1.19", '
          b'"new": "198.18.1.20"}, "web_port": {"old": 81, "new": 80}, "dhcp": {"old": true, '
          b'"new": false}}, "device": ' + device_state().encode() + b"}")
    write("site_state", "answer", b'\x03{"id": "c1", "state": "refused", "reason": "no device"}')
    write("site_state", "deep", b"\x01" + b"[" * 64 + b"]" * 64)


def site_command():
    files = {
        "set": '{"id": "c1", "verb": "set", "mac": "02:4F:53:00:00:01", "settings": {"ip": "198.18.1.50",'
               ' "mask": "255.255.255.0", "dhcp": false}, "user": "admin", "password": "pw", "confirm": 20}',
        "batch": '{"id": "c2", "verb": "batch", "mac": ["02:4F:53:00:00:01", "02:4f:53:00:00:02"],'
                 ' "settings": {"begin": "198.18.1.60", "end": "198.18.1.70", "gateway": "198.18.1.1"},'
                 ' "password": "pw", "confirm": 10}',
        "batch_dhcp": '{"id": "c3", "verb": "batch", "mac": ["a"], "settings": {"dhcp": true}}',
        "reboot": '{"id": "c4", "verb": "reboot", "mac": "02:4F:53:00:00:01"}',
        "search": '{"id": "c5", "verb": "search"}',
        "unknown_field": '{"id": "c6", "verb": "reset", "mac": "m", "extra": 1}',
        "bad_type": '{"id": "c7", "verb": "batch", "mac": "m", "settings": {"dhcp": true}}',
        "twice": '{"id": "c8", "verb": "batch", "mac": ["a", "a"], "settings": {"dhcp": true}}',
        "not_json": '{"id": "c9", "verb": ',
    }
    for name, text in files.items():
        write("site_command", name, text)


for make in (search_reply, address_rule, batch_plan, cli_output, cli_args, plan_reader, fleet_config,
             settings, firewall_rules, site_state, site_command):
    make()
