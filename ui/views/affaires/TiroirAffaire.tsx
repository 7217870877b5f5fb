// The drawer of one deal: won or lost, its figures, the next action, its fields saved as they
// change, its quote and its history.
import { useState } from "react";
import {
  agirAvecToast,
  Bouton,
  Carte,
  Champ,
  confirmer,
  dateCourte,
  formaterEuros,
  jourIso,
  LigneStats,
  lireNombre,
  MenuActions,
  Tiroir,
  toast,
  useContexte,
} from "../../kit";
import {
  actionEnRetard,
  changementEtape,
  devisAccepte,
  estOuverte,
  montantDe,
  montantPondere,
  type ClientAffaire,
  type Etape,
} from "./affaires";
import { ChoixClient } from "./ChoixClient";
import { DevisDeLAffaire } from "./DevisDeLAffaire";
import { ajouterHistorique, supprimerAffaire } from "./ecritures";
import { FenetrePerte } from "./FenetrePerte";
import { HistoriqueAffaire } from "./HistoriqueAffaire";
import styles from "./affaires.module.css";
import type { Affaire, DevisAffaire, IdEtape, LigneHistorique } from "../../donnees/lignes";

export interface ProprietesTiroirAffaire {
  affaire: Affaire;
  etapes: Etape[];
  sources: string[];
  clients: ClientAffaire[];
  devis: DevisAffaire[];
  historique: LigneHistorique[];
  maj: (a: Affaire, patch: Partial<Affaire>) => Promise<boolean>;
  onFermer: () => void;
}

const borne = (n: number) => Math.min(100, Math.max(0, Math.round(n)));

export function TiroirAffaire({ affaire: a, etapes, sources, clients, devis, historique, maj, onFermer }: ProprietesTiroirAffaire) {
  const { admin, profil, membres, aller } = useContexte();
  const [perte, setPerte] = useState(false);
  const client = clients.find((c) => c.id === a.contact_id);
  const lie = devis.find((d) => d.id === a.devis_id);
  const ouverte = estOuverte(a);
  const nomEtape = (id: string) => etapes.find((e) => e.id === id)?.nom ?? id;
  const gagne = nomEtape("gagne");
  const retard = actionEnRetard(a, jourIso());
  const patch = (p: Partial<Affaire>) => void maj(a, p);

  async function vers(etape: IdEtape, motif = "") {
    if (await maj(a, changementEtape(a, etape, etapes, motif))) {
      if (etape === "gagne") toast("Affaire gagnée");
    }
  }

  function choisirEtape(etape: IdEtape) {
    if (etape === "perdu") setPerte(true);
    else void vers(etape);
  }

  async function fait() {
    const action = a.prochaine_action.trim();
    if (!(await maj(a, { prochaine_action: "", prochaine_date: null }))) return;
    if (action) await agirAvecToast(() => ajouterHistorique(a, "note", `Fait : ${action}`));
    toast("Action faite. Pense à prévoir la suivante.");
  }

  async function supprimer() {
    if (!(await confirmer(`Supprimer l'affaire « ${a.titre} » et son historique ? Le client et les devis restent.`))) return;
    if (await agirAvecToast(() => supprimerAffaire(a))) onFermer();
  }

  const peutSupprimer = admin || a.cree_par === profil?.id;
  const texteFin = a.etape === "gagne" ? `gagnée le ${dateCourte(a.gagne_le)}` : `perdue le ${dateCourte(a.perdu_le)}`;
  return (
    <Tiroir
      titre={a.titre}
      onFermer={onFermer}
      actions={
        <>
          {ouverte && (
            <Bouton variante="principal" icone="check" onClick={() => void vers("gagne")}>
              Gagné
            </Bouton>
          )}
          <MenuActions
            items={[
              ouverte && { nom: "Marquer perdue…", icone: "fermer", action: () => setPerte(true) },
              !ouverte && { nom: "Rouvrir l'affaire", icone: "echange", action: () => void vers("nego") },
              !!client && { nom: "Ouvrir la fiche client", icone: "contacts", action: () => aller("contacts", client.id) },
              "-",
              {
                nom: "Supprimer l'affaire",
                icone: "poubelle",
                danger: true,
                desactive: !peutSupprimer,
                aide: peutSupprimer ? undefined : "Seul son auteur ou un admin peut la supprimer",
                action: () => void supprimer(),
              },
            ]}
          />
        </>
      }
    >
      <div className={styles.tiroir}>
        <LigneStats
          items={[
            { label: "Montant prévu", valeur: formaterEuros(montantDe(a)), detail: "hors taxes" },
            { label: "Probabilité", valeur: `${a.probabilite} %`, detail: nomEtape(a.etape) },
            ouverte ? { label: "Pondéré", valeur: formaterEuros(montantPondere(a)) } : { label: "Pondéré", valeur: "—", detail: texteFin },
          ]}
        />

        {ouverte && lie && devisAccepte(lie.statut) && (
          <div className={styles.bandeau}>
            <span>Le devis {lie.numero} est accepté.</span>
            <Bouton taille="petit" variante="principal" onClick={() => void vers("gagne")}>
              Passer en « {gagne} »
            </Bouton>
          </div>
        )}

        <Carte titre="Prochaine action">
          <div className={styles.rangee}>
            <input
              key={`action-${a.id}-${a.prochaine_action}`}
              defaultValue={a.prochaine_action}
              maxLength={300}
              aria-label="Prochaine action"
              placeholder="Rappeler, envoyer le devis, passer en boutique…"
              onBlur={(e) => e.target.value.trim() !== a.prochaine_action && patch({ prochaine_action: e.target.value.trim() })}
            />
            <input
              type="date"
              aria-label="Pour le"
              className={retard ? "ton-rouge" : undefined}
              value={a.prochaine_date ?? ""}
              onChange={(e) => patch({ prochaine_date: e.target.value || null })}
            />
            <Bouton taille="petit" icone="check" onClick={() => void fait()}>
              Fait
            </Bouton>
          </div>
          {retard ? (
            <p className="ton-rouge">Date dépassée depuis le {dateCourte(a.prochaine_date)}</p>
          ) : ouverte && !a.prochaine_action.trim() && !a.prochaine_date ? (
            <p className="doux">Rien de prévu : une affaire sans prochaine action finit souvent oubliée.</p>
          ) : null}
        </Carte>

        <Carte titre="L'affaire">
          <div className={styles.formulaire}>
            <Champ label="Titre" large>
              <input
                key={`titre-${a.titre}`}
                defaultValue={a.titre}
                maxLength={200}
                onBlur={(e) => e.target.value.trim() && e.target.value.trim() !== a.titre && patch({ titre: e.target.value.trim() })}
              />
            </Champ>
            <Champ label="Client" large>
              <ChoixClient
                key={`client-${a.id}`}
                clients={clients}
                valeur={a.contact_id}
                onChange={(contact_id) => contact_id !== a.contact_id && patch({ contact_id })}
              />
            </Champ>
            <Champ label="Étape">
              <select value={a.etape} onChange={(e) => choisirEtape(e.target.value as IdEtape)}>
                {etapes.map((e) => (
                  <option key={e.id} value={e.id}>
                    {e.nom}
                  </option>
                ))}
              </select>
            </Champ>
            {a.etape === "perdu" && (
              <Champ label="Motif">
                <input
                  key={`motif-${a.motif_perte}`}
                  defaultValue={a.motif_perte}
                  maxLength={300}
                  onBlur={(e) => e.target.value.trim() !== a.motif_perte && patch({ motif_perte: e.target.value.trim() })}
                />
              </Champ>
            )}
            <Champ label="Montant HT">
              <input
                key={`montant-${a.montant}`}
                inputMode="decimal"
                defaultValue={String(montantDe(a)).replace(".", ",")}
                onBlur={(e) => {
                  const m = Math.max(0, lireNombre(e.target.value));
                  if (m !== montantDe(a)) patch({ montant: m });
                }}
              />
            </Champ>
            <Champ label="Probabilité">
              <input
                key={`proba-${a.probabilite}`}
                inputMode="numeric"
                defaultValue={String(a.probabilite)}
                onBlur={(e) => {
                  const p = borne(lireNombre(e.target.value));
                  if (p !== a.probabilite) patch({ probabilite: p });
                }}
              />
            </Champ>
            <Champ label="Signature prévue">
              <input type="date" value={a.signature_prevue ?? ""} onChange={(e) => patch({ signature_prevue: e.target.value || null })} />
            </Champ>
            <Champ label="Responsable">
              <select value={a.responsable ?? ""} onChange={(e) => patch({ responsable: e.target.value || null })}>
                <option value="">Personne</option>
                {membres.map((m) => (
                  <option key={m.user_id} value={m.user_id}>
                    {m.profils?.nom || m.profils?.email || "Membre"}
                  </option>
                ))}
              </select>
            </Champ>
            <Champ label="Source">
              <select value={a.source} onChange={(e) => patch({ source: e.target.value })}>
                <option value="">—</option>
                {[...new Set([...sources, ...(a.source ? [a.source] : [])])].map((s) => (
                  <option key={s} value={s}>
                    {s}
                  </option>
                ))}
              </select>
            </Champ>
            <Champ label="Note" large>
              <textarea
                key={`note-${a.note}`}
                defaultValue={a.note}
                maxLength={5000}
                rows={3}
                placeholder="Ce qu'il faut savoir sur cette affaire"
                onBlur={(e) => e.target.value !== a.note && patch({ note: e.target.value })}
              />
            </Champ>
          </div>
        </Carte>

        <DevisDeLAffaire affaire={a} client={client} devis={devis} etapes={etapes} onMaj={patch} />
        <HistoriqueAffaire affaire={a} historique={historique} etapes={etapes} />
      </div>
      {perte && (
        <FenetrePerte
          affaire={a}
          onFermer={() => setPerte(false)}
          onPerdue={(motif) => {
            setPerte(false);
            void vers("perdu", motif);
          }}
        />
      )}
    </Tiroir>
  );
}
