// CPU time used by the program's web processes (the descendants of this process named
// WebKitWebProcess), read from /proc, in ms.
import { readdirSync, readFileSync } from "node:fs";

const TICKS_PAR_SECONDE = 100;

function lireStat(pid: string): { parent: string; nom: string; ticks: number } | null {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const fin = stat.lastIndexOf(")");
    const nom = stat.slice(stat.indexOf("(") + 1, fin);
    const champs = stat.slice(fin + 2).split(" ");
    return { parent: champs[1], nom, ticks: Number(champs[11]) + Number(champs[12]) };
  } catch {
    return null;
  }
}

export function tempsProcesseurWeb(): number {
  const stats = new Map<string, { parent: string; nom: string; ticks: number }>();
  for (const pid of readdirSync("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    const s = lireStat(pid);
    if (s) stats.set(pid, s);
  }
  const descend = (pid: string): boolean => {
    for (let p = stats.get(pid)?.parent, n = 0; p && n < 64; p = stats.get(p)?.parent, n++) {
      if (p === String(process.pid)) return true;
    }
    return false;
  };
  let ticks = 0;
  for (const [pid, s] of stats) if (s.nom.startsWith("WebKitWebProces") && descend(pid)) ticks += s.ticks;
  return (ticks * 1000) / TICKS_PAR_SECONDE;
}
