// plugin:process|restart starts the program again (same executable, same arguments) and ends this one.
import { afterEach, expect, it } from "vitest";
import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { join } from "node:path";
import { demarrerVestrio, nouveauHome, supprimerHome, type SessionVestrio } from "./outils/vestrio";

// The programs running with this HOME: their pid and arguments.
function programmesDuHome(home: string): { pid: number; arguments: string[] }[] {
  const trouves = [];
  for (const nom of readdirSync("/proc")) {
    if (!/^\d+$/.test(nom)) continue;
    try {
      if (!readlinkSync(join("/proc", nom, "exe")).endsWith("/vestrio")) continue;
      const environnement = readFileSync(join("/proc", nom, "environ"), "utf8").split("\0");
      if (!environnement.includes(`HOME=${home}`)) continue;
      trouves.push({
        pid: Number(nom),
        arguments: readFileSync(join("/proc", nom, "cmdline"), "utf8")
          .split("\0")
          .filter(Boolean),
      });
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return trouves;
}

async function attendre<T>(lire: () => T, pret: (valeur: T) => boolean): Promise<T> {
  const fin = Date.now() + 20_000;
  for (;;) {
    const valeur = lire();
    if (pret(valeur) || Date.now() > fin) return valeur;
    await new Promise((r) => setTimeout(r, 100));
  }
}

let vestrio: SessionVestrio | undefined;
let home = "";
let relance = 0;
afterEach(async () => {
  if (relance) process.kill(relance, "SIGTERM");
  await vestrio?.arreter();
  supprimerHome(home);
});

it("relance le programme avec les mêmes arguments", async () => {
  home = nouveauHome();
  vestrio = await demarrerVestrio({ home });
  const avant = programmesDuHome(home);
  expect(avant).toHaveLength(1);
  // The window closes right after: the driver may lose the script's answer.
  await vestrio.driver.executeScript("window.__VESTRIO__.invoke('plugin:process|restart', {}); return true;").catch(() => {});
  const apres = await attendre(
    () => programmesDuHome(home),
    (liste) => liste.length === 1 && liste[0].pid !== avant[0].pid,
  );
  expect(apres).toHaveLength(1);
  expect(apres[0].pid).not.toBe(avant[0].pid);
  relance = apres[0].pid;
  expect(apres[0].arguments).toEqual(avant[0].arguments);
});
