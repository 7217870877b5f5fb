// The form of one appointment: status chips, customer (or a new one), service, day, duration,
// price, the free times of the day, who takes it and a note; saving, cashing, answering a request.
import { useMemo, useState } from "react";
import {
  Bouton,
  Champ,
  confirmer,
  decalerJourIso,
  formaterEuros,
  heureParis,
  instantParis,
  jourParis,
  lectureMontant,
  lireMontant,
  MenuActions,
  Modale,
  texteJourIso,
  texteParis,
  toast,
  useContexte,
  agirAvecToast,
  useAction,
} from "../../kit";
import { noterJournal, useLignes } from "../../donnees";
import type { Contact, Produit } from "../../donnees/lignes";
import { StatutRappel } from "../partages/rappels/StatutRappel";
import { creneauxLibres, dureeRdv, STATUTS_RDV, statutRdv, texteDeplace, type RendezVous } from "./agenda";
import { enregistrerRdv, nouveauClient, supprimerRdv } from "./ecritures";
import { prixTtc, type Horaires } from "./prestations";
import styles from "./rdv.module.css";

export interface SaisieRdv {
  id?: string;
  titre?: string;
  jour: string;
  heure: string;
  duree: string;
  prix: string;
  contact: string;
  nom: string;
  telephone: string;
  email: string;
  produit_id: string;
  assigne: string;
  note: string;
  /** The stored place (from mail or the team calendar), kept as it is: the form does not edit it. */
  lieu: string;
  statut: string;
  source?: string | null;
}

const texteNombre = (n: number) => String(n).replace(".", ",");

/** A new appointment's form, on a Paris day "YYYY-MM-DD" or none. */
export function nouvelleSaisie(jour: string | null, prestations: Produit[]): SaisieRdv {
  const p = prestations[0];
  return {
    jour: jour ?? "",
    heure: "",
    duree: String(p?.duree_min ?? 60),
    prix: p ? texteNombre(prixTtc(p)) : "",
    contact: "",
    nom: "",
    telephone: "",
    email: "",
    produit_id: p?.id ?? "",
    assigne: "",
    note: "",
    lieu: "",
    statut: "prevu",
  };
}

export function saisieDe(r: RendezVous): SaisieRdv {
  const d = new Date(r.debut);
  return {
    id: r.id,
    titre: r.titre,
    jour: jourParis(d),
    heure: heureParis(d),
    duree: String(dureeRdv(r)),
    prix: r.prix === null || r.prix === undefined ? "" : texteNombre(Number(r.prix)),
    contact: r.contact_id ?? "",
    nom: "",
    telephone: "",
    email: "",
    produit_id: r.produit_id ?? "",
    assigne: r.assigne ?? "",
    note: r.note ?? "",
    lieu: r.lieu ?? "",
    statut: r.statut ?? "prevu",
    source: r.source,
  };
}

/** The row written for the form, once the customer is known. */
export function champsDe(s: SaisieRdv, prestations: Produit[], nomClient: string) {
  if (!s.jour || !s.heure) throw new Error("Choisis un jour et une heure");
  const [h, mi] = s.heure.split(":").map(Number);
  const debut = instantParis(s.jour, h, mi);
  const duree = Number(s.duree.replace(/\D/g, "")) || 60;
  const p = prestations.find((x) => x.id === s.produit_id);
  const titre = [p?.nom, nomClient].filter(Boolean).join(" · ") || s.titre || "Rendez-vous";
  return {
    titre,
    debut: debut.toISOString(),
    fin: new Date(debut.getTime() + duree * 60_000).toISOString(),
    journee: false as const,
    lieu: s.lieu.trim() || null,
    note: s.note.trim() || null,
    assigne: s.assigne || null,
    contact_id: s.contact || null,
    produit_id: s.produit_id || null,
    statut: s.statut || "prevu",
    prix: s.prix.trim() === "" ? null : lireMontant(s.prix, "Prix TTC"),
  };
}

/** The free times of the form's day, against every appointment of that day but the one edited. */
function ChoixCreneau({ s, horaires, onHeure }: { s: SaisieRdv; horaires: Horaires; onHeure: (h: string) => void }) {
  const { entreprise } = useContexte();
  const [quandMeme, setQuandMeme] = useState(false);
  const jour = s.jour;
  const debut = instantParis(jour, 0).toISOString();
  const fin = instantParis(decalerJourIso(jour, 1), 0).toISOString();
  const { lignes: duJour } = useLignes<RendezVous>("evenements", entreprise?.id ?? null, {
    colonnes: "id, debut, fin, statut",
    cle: `rdv-jour-${debut}`,
    filtre: (q) => q.eq("type", "rdv").gte("debut", debut).lt("debut", fin),
  });
  const libres = useMemo(
    () =>
      creneauxLibres(
        horaires,
        jour,
        Number(s.duree) || 15,
        duJour.filter((r) => r.id !== s.id),
      ),
    [horaires, jour, s.duree, duJour, s.id],
  );
  const titre = `Heure · ${texteJourIso(jour, { weekday: "long", day: "numeric", month: "long" })}`;
  return (
    <Champ label={titre}>
      {libres.length === 0 && !quandMeme ? (
        <div className={styles.ligne}>
          <span className={styles.doux}>Aucun créneau libre ce jour-là (fermé ou complet).</span>
          <Bouton taille="petit" onClick={() => setQuandMeme(true)}>
            Mettre une heure quand même
          </Bouton>
        </div>
      ) : (
        <div className={styles.creneaux}>
          {libres.map((h) => (
            <Bouton key={h} taille="petit" variante={h === s.heure ? "principal" : "normal"} onClick={() => onHeure(h)}>
              {h}
            </Bouton>
          ))}
          <input type="time" aria-label="Autre heure" title="Autre heure" value={s.heure} onChange={(e) => onHeure(e.target.value)} />
        </div>
      )}
    </Champ>
  );
}

export interface ActionsFormulaire {
  onAccepter: (r: RendezVous) => void;
  onRefuser: (r: RendezVous) => void;
  onStatut: (r: RendezVous, statut: string) => void;
  onEncaisser: (r: RendezVous) => Promise<void>;
  onRappel: (r: RendezVous) => void;
}

export function FormulaireRdv({
  depart,
  rdv,
  prestations,
  contacts,
  horaires,
  actions,
  onFermer,
}: {
  depart: SaisieRdv;
  rdv: RendezVous | null;
  prestations: Produit[];
  contacts: Contact[];
  horaires: Horaires;
  actions: ActionsFormulaire;
  onFermer: () => void;
}) {
  const { entreprise, membres, aller } = useContexte();
  const [s, setS] = useState(depart);
  const { enCours: occupe, obtenir } = useAction();
  const changer = (patch: Partial<SaisieRdv>) => setS((x) => ({ ...x, ...patch }));
  const actives = prestations.filter((p) => p.actif !== false || p.id === s.produit_id);
  const clients = contacts.filter((c) => c.type === "client" || c.id === s.contact);
  const contact = contacts.find((c) => c.id === s.contact);
  const lecturePrix = lectureMontant(s.prix, "Prix TTC");
  const prix = lecturePrix.montant;

  const enregistrer = async (fermer: boolean): Promise<RendezVous | null> => {
    if (!entreprise) return null;
    const sauve = await obtenir(async () => {
      let contactId = s.contact === "nouveau" ? "" : s.contact;
      let nom = contact?.nom ?? "";
      if (s.contact === "nouveau" && s.nom.trim()) {
        contactId = await nouveauClient(entreprise.id, s);
        nom = s.nom.trim();
      }
      const champs = champsDe({ ...s, contact: contactId }, prestations, nom);
      const id = await enregistrerRdv(entreprise.id, s.id, champs);
      if (!s.id) {
        const quand = texteParis(new Date(champs.debut), { day: "numeric", month: "long" });
        noterJournal(entreprise.id, "a pris un rendez-vous", `${champs.titre} le ${quand}`);
      } else if (rdv && Date.parse(rdv.debut) !== Date.parse(champs.debut)) {
        toast(texteDeplace(champs.debut));
      }
      return { ...(rdv ?? {}), ...champs, id } as RendezVous;
    });
    if (sauve && fermer) onFermer();
    return sauve;
  };
  const encaisser = async () => {
    const sauve = await enregistrer(false);
    if (sauve) await actions.onEncaisser(sauve);
  };
  const effacer = async () => {
    if (!rdv || !(await confirmer("Supprimer ce rendez-vous ? (Pour garder une trace, mets-le plutôt « Annulé ».)"))) return;
    if (await agirAvecToast(() => supprimerRdv(rdv.id))) onFermer();
  };

  const demande = rdv?.statut === "a_confirmer";
  const peutEncaisser = rdv && rdv.statut !== "annule" && rdv.statut !== "absent" && prix > 0;
  const pied = demande ? (
    <div className={styles.pied}>
      <Bouton
        onClick={() => {
          actions.onRefuser(rdv);
          onFermer();
        }}
      >
        Refuser
      </Bouton>
      <Bouton
        variante="principal"
        onClick={() => {
          actions.onAccepter(rdv);
          onFermer();
        }}
      >
        Accepter
      </Bouton>
    </div>
  ) : (
    <div className={styles.pied}>
      {rdv && (
        <span className={styles.piedGauche}>
          <MenuActions
            items={[
              !!contact?.email && {
                nom: rdv.rappel_envoye ? "Renvoyer le rappel" : "Envoyer un rappel",
                icone: "mail",
                action: () => actions.onRappel(rdv),
              },
              { nom: "Supprimer le rendez-vous", icone: "poubelle", danger: true, action: () => void effacer() },
            ]}
          />
        </span>
      )}
      <Bouton onClick={onFermer}>Annuler</Bouton>
      {peutEncaisser && (
        <Bouton icone="euro" disabled={occupe} onClick={() => void encaisser()}>
          Encaisser {formaterEuros(prix)}
        </Bouton>
      )}
      <Bouton variante="principal" disabled={occupe} onClick={() => void enregistrer(true)}>
        Enregistrer
      </Bouton>
    </div>
  );

  return (
    <Modale titre={rdv ? "Rendez-vous" : "Nouveau rendez-vous"} large onFermer={onFermer} pied={pied}>
      <div className={styles.pile}>
        {rdv && (
          <Champ label="Statut">
            <div className={styles.puces}>
              {STATUTS_RDV.filter((st) => st.id !== "a_confirmer" || rdv.statut === "a_confirmer").map((st) => (
                <Bouton
                  key={st.id}
                  taille="petit"
                  variante={statutRdv(rdv).id === st.id ? "principal" : "normal"}
                  onClick={() => actions.onStatut(rdv, st.id)}
                >
                  {st.nom}
                </Bouton>
              ))}
              {rdv.source === "reservation" && <span className={styles.doux}>Réservé en ligne</span>}
            </div>
            <StatutRappel evenement={{ id: rdv.id, type: "rdv", contact_id: rdv.contact_id }} />
          </Champ>
        )}
        <div className={styles.grille2}>
          <Champ label="Client">
            <select value={s.contact} onChange={(e) => changer({ contact: e.target.value })}>
              <option value="">— Choisir —</option>
              <option value="nouveau">+ Nouveau client</option>
              {clients.map((c) => (
                <option key={c.id} value={c.id}>
                  {c.telephone ? `${c.nom} · ${c.telephone}` : c.nom}
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="Prestation">
            <select
              value={s.produit_id}
              onChange={(e) => {
                const p = prestations.find((x) => x.id === e.target.value);
                changer({ produit_id: e.target.value, ...(p ? { duree: String(p.duree_min ?? 60), prix: texteNombre(prixTtc(p)) } : {}) });
              }}
            >
              <option value="">— Aucune —</option>
              {actives.map((p) => (
                <option key={p.id} value={p.id}>{`${p.nom} · ${p.duree_min ?? 60} min · ${formaterEuros(prixTtc(p))}`}</option>
              ))}
            </select>
          </Champ>
        </div>
        {contact && (
          <div className={styles.ligne}>
            <span className={styles.doux}>
              {[contact.telephone, contact.email, contact.note].filter(Boolean).join(" · ") || "Pas de téléphone ni d'e-mail"}
            </span>
            <Bouton variante="discret" taille="petit" onClick={() => aller("contacts", contact.id)}>
              Fiche client
            </Bouton>
          </div>
        )}
        {s.lieu && <p className={styles.doux}>Lieu : {s.lieu}</p>}
        {s.contact === "nouveau" && (
          <div className={styles.grille2}>
            <Champ label="Nom du client">
              <input value={s.nom} onChange={(e) => changer({ nom: e.target.value })} />
            </Champ>
            <Champ label="Téléphone">
              <input value={s.telephone} onChange={(e) => changer({ telephone: e.target.value })} />
            </Champ>
            <Champ label="E-mail (pour le rappel)">
              <input type="email" value={s.email} onChange={(e) => changer({ email: e.target.value })} />
            </Champ>
          </div>
        )}
        <div className={styles.grille2}>
          <Champ label="Jour">
            <input type="date" value={s.jour} onChange={(e) => changer({ jour: e.target.value, heure: "" })} />
          </Champ>
          <Champ label="Durée (min)">
            <input
              inputMode="numeric"
              value={s.duree}
              onChange={(e) => changer({ duree: e.target.value.replace(/\D/g, "") })}
              onBlur={() => s.duree === "" && changer({ duree: "15" })}
            />
          </Champ>
          <Champ label="Prix TTC (€)" aide={lecturePrix.erreur && <span className="ton-rouge">{lecturePrix.erreur}</span>}>
            <input inputMode="decimal" value={s.prix} onChange={(e) => changer({ prix: e.target.value })} />
          </Champ>
          <Champ label="Qui s'en occupe">
            <select value={s.assigne} onChange={(e) => changer({ assigne: e.target.value })}>
              <option value="">Personne en particulier</option>
              {membres.map((m) => (
                <option key={m.user_id} value={m.user_id}>
                  {m.profils?.nom || m.profils?.email}
                </option>
              ))}
            </select>
          </Champ>
        </div>
        {s.jour && <ChoixCreneau key={s.jour} s={s} horaires={horaires} onHeure={(heure) => changer({ heure })} />}
        <Champ label="Note">
          <textarea
            rows={2}
            value={s.note}
            placeholder={entreprise?.slug === "pelvarin" ? "Ex. : chien craintif, coupe courte" : undefined}
            onChange={(e) => changer({ note: e.target.value })}
          />
        </Champ>
      </div>
    </Modale>
  );
}
