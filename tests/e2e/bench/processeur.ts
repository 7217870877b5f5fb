// The program's web processes (the descendants of this process named WebKitWebProcess), read from
// /proc: the CPU time they used, in ms, and the highest peak of resident memory among them, in MB.
import { readdirSync, readFileSync } from "node:fs";

const TICKS_PAR_SECONDE = 100;

interface Stat {
  parent: string;
  nom: string;
  ticks: number;
}

function lireStat(pid: string): Stat | null {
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

function processusWeb(): [string, Stat][] {
  const stats = new Map<string, Stat>();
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
  return [...stats].filter(([pid, s]) => s.nom.startsWith("WebKitWebProces") && descend(pid));
}

export function tempsProcesseurWeb(): number {
  const ticks = processusWeb().reduce((somme, [, s]) => somme + s.ticks, 0);
  return (ticks * 1000) / TICKS_PAR_SECONDE;
}

export function memoireCreteWeb(): number {
  let crete = 0;
  for (const [pid] of processusWeb()) {
    try {
      const ko = Number(/^VmHWM:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0);
      crete = Math.max(crete, ko / 1024);
    } catch {
      /* the process ended meanwhile */
    }
  }
  return crete;
}
