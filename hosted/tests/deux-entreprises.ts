// The setting most conformance tests share: a service over the test schema, and two users each
// the admin of their own firm.
import type { SupabaseClient } from "@supabase/supabase-js";
import { demarrerServiceDeTest, SCHEMA_ESSAI, type OptionsServiceDeTest, type ServiceDeTest, type UtilisateurDeTest } from "./outils.ts";

export interface Membre {
  utilisateur: UtilisateurDeTest;
  client: SupabaseClient;
  entreprise: string;
}

export interface DeuxEntreprises {
  service: ServiceDeTest;
  alice: Membre;
  bob: Membre;
}

async function membre(service: ServiceDeTest, nom: string, entreprise: string): Promise<Membre> {
  const { utilisateur, client } = await service.nouvelUtilisateur({ nom });
  const { data, error } = await client.rpc("creer_entreprise", { p_nom: entreprise });
  if (error) throw error;
  return { utilisateur, client, entreprise: data as string };
}

export async function deuxEntreprises(options: OptionsServiceDeTest = {}): Promise<DeuxEntreprises> {
  const service = await demarrerServiceDeTest({ schema: SCHEMA_ESSAI, ...options });
  return { service, alice: await membre(service, "Alice", "ACME"), bob: await membre(service, "Bob", "Bricolo") };
}
