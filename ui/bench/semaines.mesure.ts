// @vitest-environment jsdom
// Time to draw the week grids for a week of 3 000 items, in jsdom (median, min and max of the runs):
// the appointments week (with the firm's 20 000 customers and the page's overlap and figures passes)
// and the team calendar's hour grid and team view, with the number of elements drawn.
import "../tests/fuseauParis";
import { createElement, type ReactElement } from "react";
import { cleanup, render } from "@testing-library/react";
import { test } from "vitest";
import type { Contact, Produit } from "../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp, decalerJourIso, instantParis, type Membre } from "../kit";
import { Grille } from "../views/planning/Grille";
import type { Occurrence } from "../views/planning/repetitions";
import { VueEquipe } from "../views/planning/VueEquipe";
import { chiffresSemaine, rdvEnConflit, type RendezVous } from "../views/rdv/agenda";
import { SemaineRdv } from "../views/rdv/SemaineRdv";

const TOURS = Number(process.env.VESTRIO_TOURS ?? 3);
const NOMBRE = Number(process.env.VESTRIO_NOMBRE ?? 3_000);
const CLIENTS = 20_000;
const lundi = "2026-12-14";
const STATUTS = ["prevu", "confirme", "fait", "a_confirmer", "absent", "annule"];

const membres: Membre[] = Array.from({ length: 8 }, (_, i) => ({
  user_id: `u${i}`,
  role: "membre",
  droits: null,
  profils: { nom: `Membre ${i}`, email: `m${i}@a.fr`, couleur: "#38B6FF" },
}));
const contexte = { ...CONTEXTE_VIDE, membres };
const contacts = Array.from(
  { length: CLIENTS },
  (_, i) => ({ id: `c${i}`, nom: `Client ${i}`, type: "client", telephone: "0600000000" }) as Contact,
);
const prestations = Array.from(
  { length: 20 },
  (_, i) =>
    ({ id: `p${i}`, nom: `Prestation ${i}`, type: "prestation", prix: 30 + i, tva: 20, duree: 45, actif: true }) as unknown as Produit,
);
const horaires = Object.fromEntries(["lun", "mar", "mer", "jeu", "ven", "sam"].map((j) => [j, ["09:00", "19:00"]]));

/** Item `i` of the week: spread over the seven days, from 8:00 to 20:00 in 15-minute steps. */
function instants(i: number): { debut: string; fin: string } {
  const jour = decalerJourIso(lundi, i % 7);
  const minutes = 8 * 60 + ((i * 15) % (12 * 60));
  const debut = instantParis(jour, 0, minutes);
  return { debut: debut.toISOString(), fin: new Date(debut.getTime() + (30 + (i % 4) * 15) * 60_000).toISOString() };
}
const rdvs: RendezVous[] = Array.from({ length: NOMBRE }, (_, i) => ({
  id: `r${i}`,
  titre: `Rendez-vous ${i}`,
  ...instants(i),
  statut: STATUTS[i % STATUTS.length],
  contact_id: `c${(i * 7) % CLIENTS}`,
  produit_id: `p${i % 20}`,
  assigne: `u${i % 8}`,
}));
const occurrences: Occurrence[] = Array.from({ length: NOMBRE }, (_, i) => {
  const e = {
    id: `e${i}`,
    titre: `Événement ${i}`,
    type: i % 3 ? "rdv" : "tournage",
    ...instants(i),
    journee: i % 50 === 0,
    lieu: "",
    note: "",
    assigne: `u${i % 8}`,
  };
  return { ...e, cle: e.id, serie: e };
});
const colonnes = Array.from({ length: 7 }, (_, i) => ({ jour: decalerJourIso(lundi, i) }));

const mediane = (temps: number[]) => {
  const tries = [...temps].sort((a, b) => a - b);
  return `${tries[Math.floor(tries.length / 2)].toFixed(0)} ms (${tries[0].toFixed(0)} – ${tries[tries.length - 1].toFixed(0)})`;
};

function mesurer(dessin: () => ReactElement): string {
  const temps: number[] = [];
  let elements = 0;
  for (let i = 0; i <= TOURS; i++) {
    const debut = performance.now();
    const { container } = render(createElement(ContexteApp.Provider, { value: contexte }, dessin()));
    const fin = performance.now();
    elements = container.querySelectorAll("*").length;
    cleanup();
    if (i > 0) temps.push(fin - debut);
  }
  return `${mediane(temps)}, ${elements} éléments`;
}

function chronometrer(calcul: () => unknown): string {
  const temps: number[] = [];
  for (let i = 0; i <= TOURS; i++) {
    const debut = performance.now();
    calcul();
    if (i > 0) temps.push(performance.now() - debut);
  }
  return mediane(temps);
}

test(`semaines : ${NOMBRE} éléments dans une semaine`, () => {
  const conflits = rdvEnConflit(rdvs);
  const rien = () => {};
  console.log(`rdv, chevauchements      ${chronometrer(() => rdvEnConflit(rdvs))}`);
  console.log(`rdv, chiffres            ${chronometrer(() => chiffresSemaine(rdvs, prestations, horaires))}`);
  console.log(
    `rdv, grille de semaine   ${mesurer(() =>
      createElement(SemaineRdv, {
        lundi,
        rdvs,
        conflits,
        prestations,
        contacts,
        horaires,
        couleur: "#38B6FF",
        onOuvrir: rien,
        onAjouter: rien,
        onDeplacer: rien,
      }),
    )}`,
  );
  console.log(
    `planning, semaine        ${mesurer(() =>
      createElement(Grille, {
        colonnes,
        occurrences,
        maxJournee: 3,
        ouvrir: rien,
        nouvel: rien,
        voirJour: rien,
        maintenant: new Date(`${lundi}T10:00:00Z`),
      }),
    )}`,
  );
  console.log(
    `planning, jour           ${mesurer(() =>
      createElement(Grille, {
        colonnes: [colonnes[1]],
        occurrences,
        maxJournee: 6,
        ouvrir: rien,
        nouvel: rien,
        voirJour: rien,
        maintenant: new Date(`${lundi}T10:00:00Z`),
      }),
    )}`,
  );
  console.log(
    `planning, équipe ` +
      `        ${mesurer(() => createElement(VueEquipe, { debut: lundi, occurrences, membre: "", ouvrir: rien, nouvel: rien }))}`,
  );
});
