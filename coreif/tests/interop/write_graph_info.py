#!/usr/bin/python3
"""Writes a graph-information ini file as an independent writer would:
python3's configparser, UTF-8, CR LF line ends. Usage: write_graph_info.py FILE"""
import configparser
import sys

ini = configparser.ConfigParser()
ini.optionxform = str  # keep the keys' case, as the engine writes them
ini["GRAPH_DATA"] = {"TITLE_NAME": "Vorschub X – Zeitkurve", "H_LABEL": "Zeit [ms]", "V_LABEL": "Geschwindigkeit"}
ini["CIRCLE_DATA"] = {"FEED_SPEED": "1000", "CIRCLE_RADIUS": "10.5", "CIRCLE_ANGLE": "0"}
ini["MEMO"] = {"LINE": "3", "VALUE_1": "erste Zeile", "VALUE_2": "zweite Zeile", "VALUE_3": "Ende"}
ini["MEASUREMENT_TIME_AXIS_DATA"] = {f"LOOP_BACK_{i}": str(i) for i in range(1, 33)}
ini["MEASUREMENT_TIME_AXIS_DATA"].update({f"V_DIV_VALUE_{i}": str(i * 25) for i in range(1, 33)})
draw = {"TITLE_NAME": "Zeit"}
for i in range(1, 33):
    draw[f"GRAPH_SHOW_{i}"] = "1"
    draw[f"GRAPH_DATA1_{i}"] = str(i)
    draw[f"GRAPH_CONVERT_{i}"] = str(i % 26)
ini["MEASUREMENT_TIME_DRAW_DATA"] = draw
check = {"CH_NUM": "8", "THREAD_PITCH": "1.5"}
for i in range(1, 9):
    check[f"SAMPLING_TYPE_{i}"] = f"{1000 + i}(A{i},B{i})" if i % 2 else str(i)
    check[f"AXIS_NAME_{i}"] = f"$1-{'XYZUVWAB'[i - 1]}"
    check[f"POLARITY_CONVERSION_{i}"] = str(i % 2)
    check[f"GEAR_VALUE_{i}"] = f"{i}/1"
ini["MEASUREMENT_TIME_CHECK_DATA"] = check
with open(sys.argv[1], "w", encoding="utf-8", newline="\r\n") as out:
    ini.write(out)
