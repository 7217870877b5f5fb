// Opening the customers page in the interface against the local stand-in, a firm of VESTRIO_CLIENTS
// customers (default 200): the time of the click's own render, each commit React makes
// until the page shows its list, and the CPU the test process used meanwhile (its rendering, not
// the stand-in's), on a first opening and on a second one.
import "../tests/fuseauParis";
import { createElement, Profiler, type ProfilerOnRenderCallback } from "react";
import { act, cleanup, render, waitFor } from "@testing-library/react";
import { inject, test } from "vitest";
import { base } from "../donnees/base";
import { viderCache } from "../donnees/cache";
import { CONTEXTE_VIDE, ContexteApp } from "../kit";
import { creerEntreprisePropre } from "../tests/entreprisePropre";
import { installerPontFactice } from "../tests/pontFactice";
import Contacts from "../views/Contacts";

const CLIENTS = Number(process.env.VESTRIO_CLIENTS ?? 200);

test(`ouverture de la page Clients, ${CLIENTS} clients`, async () => {
  const { admin } = inject("service");
  const firme = await creerEntreprisePropre("Mesure des clients");
  try {
    await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
    installerPontFactice(() => null);
    const clients = Array.from({ length: CLIENTS }, (_, i) => ({
      entreprise_id: firme.id,
      type: "client",
      nom: `Client ${i}`,
      email: `c${i}@exemple.test`,
      etiquettes: i % 7 ? [] : ["vip"],
    }));
    for (let i = 0; i < clients.length; i += 500) {
      const { error } = await base.from("contacts").insert(clients.slice(i, i + 500));
      if (error) throw new Error(error.message);
    }
    const { data: session } = await base.auth.getSession();
    const contexte = {
      ...CONTEXTE_VIDE,
      session: session.session,
      entreprise: { id: firme.id, nom: "Mesure", slug: firme.slug },
      admin: true,
    };
    for (const tour of ["première", "deuxième"]) {
      viderCache();
      const commits: string[] = [];
      const surRendu: ProfilerOnRenderCallback = (_id, phase, duree) => commits.push(`${phase} ${duree.toFixed(0)}`);
      const cpu = process.cpuUsage();
      const debut = performance.now();
      await act(async () => {
        render(
          createElement(
            ContexteApp.Provider,
            { value: contexte },
            createElement(Profiler, { id: "page", onRender: surRendu }, createElement(Contacts)),
          ),
        );
      });
      const rendu = performance.now() - debut;
      await waitFor(
        () => {
          if (!document.querySelector("tbody tr") || document.querySelector("[aria-busy='true']")) throw new Error("la liste n'est pas là");
        },
        { timeout: 60_000, interval: 100 },
      );
      const fin = performance.now() - debut;
      const { user, system } = process.cpuUsage(cpu);
      console.log(
        `${tour} ouverture : rendu du clic ${rendu.toFixed(0)} ms, liste à ${fin.toFixed(0)} ms, processeur ` +
          `${((user + system) / 1000).toFixed(0)} ms, ${commits.length} commits (ms) : ${commits.join(", ")}`,
      );
      cleanup();
    }
  } finally {
    await base.removeAllChannels();
    await firme.retirer();
  }
});
