// The quote of a deal: the linked one with its status and amount, or the way to make one (filled
// with the customer and the amount; the service links it to the deal once saved) or to link one.
import { useState } from "react";
import { Badge, Bouton, Carte, dateCourte, formaterEuros, useContexte } from "../../kit";
import { devisAccepte, libelleStatutDevis, nomClient, type ClientAffaire, type Etape } from "./affaires";
import { demanderDevis, devisDe } from "./ecritures";
import styles from "./affaires.module.css";
import type { Affaire, DevisAffaire } from "../../donnees/lignes";

const CANDIDATS_MAX = 200;

export interface ProprietesDevis {
  affaire: Affaire;
  client: ClientAffaire | undefined;
  devis: DevisAffaire[];
  etapes: Etape[];
  onMaj: (patch: Partial<Affaire>) => void;
}

export function DevisDeLAffaire({ affaire, client, devis, etapes, onMaj }: ProprietesDevis) {
  const { creer, entreprise } = useContexte();
  const [relier, setRelier] = useState(false);
  const gagne = etapes.find((e) => e.id === "gagne")!.nom;
  const lie = affaire.devis_id ? devis.find((d) => d.id === affaire.devis_id) : undefined;

  async function faireDevis() {
    await demanderDevis(affaire).catch(() => undefined);
    creer("devis", devisDe(affaire, client, Boolean(entreprise?.tva_applicable)));
  }

  if (affaire.devis_id) {
    return (
      <Carte titre="Devis">
        {lie ? (
          <div className={styles.devis}>
            <strong>
              {lie.numero || "Devis"} · {lie.objet || "Devis"}
            </strong>
            <span className="doux">
              {formaterEuros(Number(lie.total_ht) || 0)} HT · du {dateCourte(lie.date_emission ?? lie.created_at)}
            </span>
            <Badge ton={devisAccepte(lie.statut) ? "vert" : undefined}>{libelleStatutDevis(lie.statut)}</Badge>
            <span className={styles.rangee}>
              <Bouton taille="petit" onClick={() => creer("ouvrir-devis", { id: lie.id })}>
                Ouvrir
              </Bouton>
              <Bouton taille="petit" variante="discret" onClick={() => onMaj({ devis_id: null })}>
                Délier
              </Bouton>
            </span>
          </div>
        ) : (
          <p className="doux">Devis supprimé ou introuvable</p>
        )}
      </Carte>
    );
  }

  const candidats = devis
    .filter((d) => !affaire.contact_id || !d.contact_id || d.contact_id === affaire.contact_id)
    .slice(0, CANDIDATS_MAX);
  return (
    <Carte titre="Devis">
      <span className={styles.rangee}>
        <Bouton taille="petit" variante="principal" icone="plus" onClick={() => void faireDevis()}>
          Faire le devis
        </Bouton>
        {candidats.length > 0 && (
          <Bouton taille="petit" onClick={() => setRelier((r) => !r)}>
            Relier un devis existant…
          </Bouton>
        )}
      </span>
      {relier && (
        <select aria-label="Devis à relier" value="" onChange={(e) => e.target.value && onMaj({ devis_id: e.target.value })}>
          <option value="">Choisir un devis</option>
          {candidats.map((d) => (
            <option key={d.id} value={d.id}>
              {d.numero || "Devis"} · {d.client_nom || (client && d.contact_id === client.id ? nomClient(client) : "Sans client")} ·{" "}
              {formaterEuros(Number(d.total_ht) || 0)}
            </option>
          ))}
        </select>
      )}
      <p className="doux">
        Le devis s'ouvre déjà rempli avec le client et le montant. Une fois enregistré, il se relie tout seul à l'affaire ; accepté,
        l'affaire passe en « {gagne} ».
      </p>
    </Carte>
  );
}
