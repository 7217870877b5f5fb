// The time page's data against the local stand-in: the absences are read from the year of leave
// before today on, an older one stays out of the read.
import "../../tests/fuseauParis";
import { createClient } from "@supabase/supabase-js";
import { renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterAll, beforeAll, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { CONTEXTE_VIDE, ContexteApp, jourIso, type Contexte } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { decalerJour, lundiDe } from "./regles/calendrier";
import { useTemps } from "./useTemps";

const { url, cleService, admin } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;

beforeAll(async () => {
  firme = await creerEntreprisePropre("Essai temps");
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
});
afterAll(async () => {
  await firme?.retirer();
  await base.auth.signOut();
});

test("the absences read start within the year of leave before today", async () => {
  const aujourdhui = jourIso();
  const absence = (debut: string, fin: string) => ({
    entreprise_id: firme.id,
    user_id: admin.id,
    type: "rtt",
    debut,
    fin,
    statut: "acceptee",
  });
  const { error } = await serveur
    .from("temps_absences")
    .insert([
      absence(decalerJour(aujourdhui, -800), decalerJour(aujourdhui, -798)),
      absence(decalerJour(aujourdhui, -300), decalerJour(aujourdhui, -299)),
      absence(aujourdhui, aujourdhui),
    ]);
  if (error) throw error;
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    admin: true,
    entreprise: { id: firme.id, nom: firme.nom, slug: firme.slug },
    session: { user: { id: admin.id } } as Contexte["session"],
    membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
  };
  const enveloppe = ({ children }: { children: ReactNode }) => <ContexteApp.Provider value={contexte}>{children}</ContexteApp.Provider>;
  const { result } = renderHook(() => useTemps(aujourdhui.slice(0, 7), lundiDe(aujourdhui)), { wrapper: enveloppe });
  await waitFor(() => expect(result.current.charge).toBe(true), { timeout: 10_000 });
  expect(result.current.absences.map((a) => a.debut)).toEqual([decalerJour(aujourdhui, -300), aujourdhui]);
});
