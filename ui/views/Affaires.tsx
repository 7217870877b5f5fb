// The sales pipeline ("Suivi commercial"): deals on a board of stages or in a list, their key
// figures, the drawer of one deal, the new-deal window and the firm's stage settings.
import { useMemo, useState } from "react";
import { Bouton, Icone, MenuActions, Page, SegmentPeriode, Squelette, useContexte, useIntention, Vide } from "../kit";
import { sansAccents } from "../kit/texte";
import { changementEtape, texteRecherche } from "./affaires/affaires";
import { ChiffresAffaires } from "./affaires/ChiffresAffaires";
import type { NouvelleAffaireSaisie } from "./affaires/ecritures";
import { FenetrePerte } from "./affaires/FenetrePerte";
import { KanbanAffaires } from "./affaires/KanbanAffaires";
import { ListeAffaires } from "./affaires/ListeAffaires";
import { NouvelleAffaire } from "./affaires/NouvelleAffaire";
import { ReglagesAffaires } from "./affaires/ReglagesAffaires";
import { TiroirAffaire } from "./affaires/TiroirAffaire";
import { useAffaires } from "./affaires/useAffaires";
import { toast } from "../kit/toast";
import styles from "./affaires/affaires.module.css";
import type { Affaire, IdEtape } from "../donnees/lignes";

const objet = (d: unknown) => (d && typeof d === "object" ? (d as Record<string, unknown>) : {});

export default function Affaires({ ouvrir }: { ouvrir?: string }) {
  const { entreprise, admin, profil, membres, aller } = useContexte();
  const d = useAffaires(entreprise?.id);
  const [ouverte, setOuverte] = useState<string | null>(null);
  const [nouvelle, setNouvelle] = useState<Partial<NouvelleAffaireSaisie> | null>(null);
  const [reglages, setReglages] = useState(false);
  const [perte, setPerte] = useState<{ a: Affaire; ordre: number } | null>(null);
  const [texte, setTexte] = useState("");
  const [qui, setQui] = useState("tous");
  const liste = ouvrir === "liste";
  const moi = profil?.id ?? null;
  const clients = useMemo(() => new Map(d.clients.map((c) => [c.id, c])), [d.clients]);

  useIntention("affaire", (donnees) => {
    const o = objet(donnees);
    setNouvelle({ contact_id: typeof o.contact_id === "string" ? o.contact_id : null });
  });
  useIntention("ouvrir-affaire", (donnees) => {
    const { id } = objet(donnees);
    if (typeof id === "string") setOuverte(id);
  });

  const surTableau = useMemo(() => {
    const cherche = sansAccents(texte.trim());
    return d.affaires.filter(
      (a) =>
        (!cherche || texteRecherche(a, a.contact_id ? clients.get(a.contact_id) : undefined).includes(cherche)) &&
        (qui === "tous" || (qui === "moi" ? a.responsable === moi : a.responsable === qui)),
    );
  }, [d.affaires, texte, qui, moi, clients]);

  async function deposer(a: Affaire, etape: IdEtape, ordre: number) {
    if (etape === a.etape) return void d.maj(a, { ordre });
    if (etape === "perdu") return setPerte({ a, ordre });
    if ((await d.maj(a, { ...changementEtape(a, etape, d.etapes), ordre })) && etape === "gagne") toast(`« ${a.titre} » gagnée`);
  }

  async function enEtape(choisies: Affaire[], etape: IdEtape) {
    for (const a of choisies) await d.maj(a, changementEtape(a, etape, d.etapes));
  }

  const affaire = d.affaires.find((a) => a.id === ouverte);
  if (!entreprise) return null;
  const autres = membres.filter((m) => m.user_id !== moi);

  return (
    <Page
      titre="Suivi commercial"
      actions={
        <>
          <SegmentPeriode
            valeur={liste ? "liste" : "tableau"}
            options={[
              { id: "tableau", nom: "Tableau" },
              { id: "liste", nom: "Liste" },
            ]}
            onChange={(id) => aller("affaires", id)}
          />
          <MenuActions
            items={[
              {
                nom: "Réglages des étapes",
                icone: "reglages",
                action: () => setReglages(true),
                desactive: !admin,
                aide: admin ? undefined : "Seul un admin peut changer les étapes",
              },
            ]}
          />
          <Bouton variante="principal" icone="plus" onClick={() => setNouvelle({})}>
            Nouvelle affaire
          </Bouton>
        </>
      }
    >
      {!d.charge ? (
        <>
          <Squelette type="chiffres" lignes={5} />
          <Squelette type="tableau" />
        </>
      ) : d.affaires.length === 0 ? (
        <Vide
          icone="affaires"
          titre="Aucune affaire pour l'instant"
          texte={
            "Une affaire, c'est un client ou un prospect avec qui tu discutes d'un contrat : un " +
            "rendez-vous, un devis, une négociation… jusqu'à « Gagné »."
          }
          action={
            <Bouton variante="principal" icone="plus" onClick={() => setNouvelle({})}>
              Nouvelle affaire
            </Bouton>
          }
        />
      ) : (
        <>
          <ChiffresAffaires affaires={d.affaires} onSansAction={liste ? undefined : () => aller("affaires", "liste")} />
          {liste ? (
            <ListeAffaires
              affaires={d.affaires}
              etapes={d.etapes}
              clients={clients}
              moi={moi}
              onOuvrir={(a) => setOuverte(a.id)}
              onEtape={(c, e) => void enEtape(c, e)}
            />
          ) : (
            <>
              <div className={styles.outils}>
                <label className="tableau-recherche">
                  <Icone nom="recherche" taille={16} />
                  <input type="search" placeholder="Rechercher" value={texte} onChange={(e) => setTexte(e.target.value)} />
                </label>
                <div className={styles.puces}>
                  {[
                    { id: "tous", nom: "Tout le monde" },
                    { id: "moi", nom: "Mes affaires" },
                    ...autres.map((m) => ({ id: m.user_id, nom: m.profils?.nom || "Membre" })),
                  ].map((c) => (
                    <button key={c.id} type="button" className={`puce${qui === c.id ? " actif" : ""}`} onClick={() => setQui(c.id)}>
                      {c.nom}
                    </button>
                  ))}
                </div>
              </div>
              <KanbanAffaires
                affaires={surTableau}
                etapes={d.etapes}
                clients={clients}
                onOuvrir={(a) => setOuverte(a.id)}
                onDeposer={(a, e, o) => void deposer(a, e, o)}
                onAjouter={(etape) => setNouvelle({ etape })}
              />
            </>
          )}
        </>
      )}
      {affaire && (
        <TiroirAffaire
          affaire={affaire}
          etapes={d.etapes}
          sources={d.sources}
          clients={d.clients}
          devis={d.devis}
          historique={d.historique}
          maj={d.maj}
          onFermer={() => setOuverte(null)}
        />
      )}
      {nouvelle && (
        <NouvelleAffaire
          initiale={nouvelle}
          affaires={d.affaires}
          reglages={d.reglages}
          etapes={d.etapes}
          sources={d.sources}
          clients={d.clients}
          onFermer={() => setNouvelle(null)}
          onCree={(a) => {
            setNouvelle(null);
            setOuverte(a.id);
          }}
        />
      )}
      {reglages && <ReglagesAffaires etapes={d.etapes} sources={d.sources} onFermer={() => setReglages(false)} />}
      {perte && (
        <FenetrePerte
          affaire={perte.a}
          onFermer={() => setPerte(null)}
          onPerdue={(motif) => {
            void d.maj(perte.a, { ...changementEtape(perte.a, "perdu", d.etapes, motif), ordre: perte.ordre });
            setPerte(null);
          }}
        />
      )}
    </Page>
  );
}
