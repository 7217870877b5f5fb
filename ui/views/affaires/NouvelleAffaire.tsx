// The new-deal window: what is to be signed, with whom, how much, at which stage, and what comes next.
import { useState } from "react";
import { Bouton, Champ, Modale, useAction, useContexte } from "../../kit";
import type { ClientAffaire, Etape, ReglagesAffaires } from "./affaires";
import { ChoixClient } from "./ChoixClient";
import { creerAffaire, type NouvelleAffaireSaisie } from "./ecritures";
import styles from "./affaires.module.css";
import type { Affaire, IdEtape } from "../../donnees/lignes";

export interface ProprietesNouvelleAffaire {
  initiale: Partial<NouvelleAffaireSaisie>;
  affaires: Affaire[];
  reglages: ReglagesAffaires | null;
  etapes: Etape[];
  sources: string[];
  clients: ClientAffaire[];
  onFermer: () => void;
  onCree: (a: Affaire) => void;
}

export function NouvelleAffaire({ initiale, affaires, reglages, etapes, sources, clients, onFermer, onCree }: ProprietesNouvelleAffaire) {
  const { entreprise, profil, membres } = useContexte();
  const [s, setS] = useState<NouvelleAffaireSaisie>({
    titre: "",
    contact_id: null,
    montant: "",
    etape: "nouveau",
    signature_prevue: "",
    responsable: profil?.id ?? null,
    source: "",
    prochaine_action: "",
    prochaine_date: "",
    ...initiale,
  });
  const { enCours, agir } = useAction();
  const changer = (patch: Partial<NouvelleAffaireSaisie>) => setS((avant) => ({ ...avant, ...patch }));

  async function creer() {
    if (!entreprise || !s.titre.trim()) return;
    await agir(async () => onCree(await creerAffaire(entreprise.id, s, affaires, reglages)));
  }

  return (
    <Modale
      titre="Nouvelle affaire"
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={!s.titre.trim() || enCours} onClick={() => void creer()}>
            Créer l'affaire
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaire}>
        <Champ label="Titre" aide="Ce que tu veux signer : « Contrat toilettage mensuel », « Sponsoring de l'été »…" large>
          <input
            value={s.titre}
            maxLength={200}
            autoFocus
            onChange={(e) => changer({ titre: e.target.value })}
            onKeyDown={(e) => e.key === "Enter" && void creer()}
          />
        </Champ>
        <Champ label="Client ou prospect" aide="Une fiche de la page Clients. Pas encore de fiche ? Tape le nom puis « Créer »." large>
          <ChoixClient clients={clients} valeur={s.contact_id} onChange={(contact_id) => changer({ contact_id })} />
        </Champ>
        <Champ label="Montant prévu (HT)">
          <input inputMode="decimal" value={s.montant} placeholder="0" onChange={(e) => changer({ montant: e.target.value })} />
        </Champ>
        <Champ label="Étape">
          <select value={s.etape} onChange={(e) => changer({ etape: e.target.value as IdEtape })}>
            {etapes
              .filter((e) => e.id !== "perdu")
              .map((e) => (
                <option key={e.id} value={e.id}>
                  {e.nom} · {e.proba} %
                </option>
              ))}
          </select>
        </Champ>
        <Champ label="Signature prévue">
          <input type="date" value={s.signature_prevue} onChange={(e) => changer({ signature_prevue: e.target.value })} />
        </Champ>
        <Champ label="Responsable">
          <select value={s.responsable ?? ""} onChange={(e) => changer({ responsable: e.target.value || null })}>
            <option value="">Personne</option>
            {membres.map((m) => (
              <option key={m.user_id} value={m.user_id}>
                {m.profils?.nom || m.profils?.email || "Membre"}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Source" aide="Comment il t'a connu">
          <select value={s.source} onChange={(e) => changer({ source: e.target.value })}>
            <option value="">—</option>
            {sources.map((source) => (
              <option key={source} value={source}>
                {source}
              </option>
            ))}
          </select>
        </Champ>
        <Champ label="Prochaine action">
          <input value={s.prochaine_action} maxLength={300} onChange={(e) => changer({ prochaine_action: e.target.value })} />
        </Champ>
        <Champ label="Pour le">
          <input type="date" value={s.prochaine_date} onChange={(e) => changer({ prochaine_date: e.target.value })} />
        </Champ>
      </div>
    </Modale>
  );
}
