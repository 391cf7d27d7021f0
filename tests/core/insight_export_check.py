"""Reads velmora-cli's exports with real readers: the iCalendar file with the
icalendar package, the CSV file with the csv module. Prints one JSON line of findings."""
import csv
import json
import sys

import icalendar


def main(ics_path, csv_path):
    with open(ics_path, "rb") as f:
        cal = icalendar.Calendar.from_ical(f.read())
    events = list(cal.walk("VEVENT"))
    found = {"events": len(events), "weekly": [], "forecast_all_day": 0, "uids": [], "alarms": 0}
    for ev in events:
        uid = str(ev.get("UID"))
        found["uids"].append(uid)
        rule = ev.get("RRULE")
        if rule is not None:
            found["weekly"].append({"summary": str(ev.get("SUMMARY")), "freq": rule.get("FREQ"),
                                    "count": rule.get("COUNT")})
        start = ev.decoded("DTSTART")
        all_day = not hasattr(start, "hour")
        if uid.startswith("forecast-") and all_day:
            found["forecast_all_day"] += 1
        found["alarms"] += len(ev.walk("VALARM"))
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = [r for r in csv.reader(f)]
    blank = rows.index([])
    found["csv_days"] = rows[1:blank]
    found["csv_headers"] = [rows[0], rows[blank + 1]]
    found["csv_cycles"] = rows[blank + 2:]
    found["csv_rows"] = len(rows) - 1
    print(json.dumps(found))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
