// The two firm settings the e-invoicing page keeps (the service lets only admins write them).
import { modifier } from "../../donnees/ecritures";

export function noterPlateforme(entrepriseId: string, plateforme: string): Promise<void> {
  return modifier("entreprises", entrepriseId, { plateforme_agreee: plateforme });
}

export function noterTvaDebits(entrepriseId: string, tvaDebits: boolean): Promise<void> {
  return modifier("entreprises", entrepriseId, { tva_debits: tvaDebits });
}
